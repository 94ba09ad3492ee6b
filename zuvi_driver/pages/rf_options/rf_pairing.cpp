/*
 * Asks another device what it is and copies this device's radio address and channel into it, as
 * coroutines that await each device call. Calls that may block go to a worker through spawn.
 * Pairing takes two steps: readPairing collects both records and stops early if a part is missing,
 * then writePairing edits the other device's record and sends it.
 */
#include "pages/rf_options/rf_pairing.hpp"

#include "pages/rf_options/rf_options_model.hpp"
#include "services/device_list/protocol_attach.hpp"
#include "zuvi/api/zuvi_device/report_codec.hpp"
#include "zuvi/runtime/worker_pool.hpp"

namespace rf_options {

// The transport may wait for the device's handle: it is asked on a worker.
zuvi::runtime::Task<std::optional<std::string>> readProductName(ZuviDevice other) {
  // The device is captured by value because the worker may run after this function has returned.
  return zuvi::runtime::spawn([other] { return other.get_product_name(); });
}

zuvi::runtime::Task<PairQuery> queryPairing(ZuviDevice other) {
  auto offersProtocol = [other] {
    if (!other.has_report_id(zuvi::api::zuvi_device::report_codec::kReportId64) && !other.has_report_id(zuvi::api::zuvi_device::report_codec::kReportId1024)) return false;
    // A device just plugged (or back from a restart) is given a moment to
    // be attached before it is asked.
    waitUntilAttached(other);
    return true;
  };
  PairQuery query;
  query.offersProtocol = co_await zuvi::runtime::spawn(offersProtocol);
  if (!query.offersProtocol) co_return query;
  const auto info = co_await other.get_device_info();
  if (info) {
    if (const auto code = info->model_code()) query.modelCode = int(*code);
  }
  // Read even when the device information failed, since pairOutcome can recognise a paired device
  // from its record alone.
  query.rfConfig = co_await other.get_rf_config();
  co_return query;
}

zuvi::runtime::Task<std::optional<Pairing>> readPairing(ZuviDevice self, ZuviDevice other) {
  const auto mine = co_await self.get_rf_config();
  if (!mine) co_return std::nullopt;
  const auto address = mine->rf_addr();
  const auto channel = mine->rf_ch();
  // This tests for presence, not value: an address or channel of 0 is still copied.
  if (!address || !channel) co_return std::nullopt;
  const auto theirs = co_await other.get_rf_config();
  if (!theirs || theirs->rf_mode_select_range().value_or(0) == 0) co_return std::nullopt;
  co_return Pairing{*theirs, *address, *channel};
}

zuvi::runtime::Task<bool> writePairing(ZuviDevice other, Pairing pairing) {
  std::optional<RFConfig> theirs = pairing.theirs.deep_clone();
  if (theirs->rf_mode() != kTwoPointFour) {
    theirs->rf_mode(kTwoPointFour);
    // The device's answer replaces the local record, so the address and channel below are set on
    // what it reported after the mode change, not on the earlier reading.
    theirs = co_await other.set_rf_config(theirs->deep_clone());
    if (!theirs) co_return false;
  }
  theirs->rf_addr(pairing.address);
  theirs->rf_ch(pairing.channel);
  const auto written = co_await other.set_rf_config(theirs->deep_clone());
  co_return written.has_value();
}

}  // namespace rf_options
