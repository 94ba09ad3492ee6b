// ZuviDevice's request-engine operations: asynchronous wrappers over the
// synchronous engine.
#include "api/zuvi_device/device_registry.hpp"
#include "api/zuvi_device/request_engine.hpp"
#include "zuvi/api/hid/hid_api.hpp"
#include "zuvi/api/zuvi_device/report_codec.hpp"
#include "zuvi/runtime/device_waits.hpp"
#include "zuvi/runtime/worker_pool.hpp"

namespace zuvi::api::zuvi_device::device {

// Asks the engine afresh on each call, by uuid; nothing is remembered here.
std::uint8_t ZuviDevice::get_report_id() const { return engine::get_report_id(uuid); }

bool ZuviDevice::has_report_id(std::uint8_t report_id) const {
  return engine::has_report_id(uuid, report_id);
}

// Speed is judged by the report id alone: the device counts as high speed when the engine gives
// kReportId1024 for it.
bool ZuviDevice::is_hispeed() const {
  return get_report_id() == report_codec::kReportId1024;
}

// The HidDevice is built from the uuid for this one call. A lookup that gives nothing comes back
// as nullopt, so the caller learns that the name is missing but not why. vid and pid work the same
// way.
std::optional<std::string> ZuviDevice::get_product_name() const {
  auto name = hid::hid_api::HidDevice{uuid}.get_product_name();
  if (!name) return std::nullopt;
  return *name;
}

std::optional<std::uint16_t> ZuviDevice::vid() const {
  auto id = hid::hid_api::HidDevice{uuid}.vid();
  if (!id) return std::nullopt;
  return *id;
}

std::optional<std::uint16_t> ZuviDevice::pid() const {
  auto id = hid::hid_api::HidDevice{uuid}.pid();
  if (!id) return std::nullopt;
  return *id;
}

// Raw reports go out like any message: never between the reports of another.
runtime::Task<Result<void>> ZuviDevice::send_hid_report(
    std::vector<std::vector<std::uint8_t>> reports) const {
  auto channel = find_channel(uuid);
  if (!channel) {
    // Not attached to the protocol (a device in its bootloader): written
    // directly, on a worker when this thread must not wait for a device.
    if (runtime::this_thread_avoids_device_waits())
      return runtime::spawn([uuid = uuid, reports = std::move(reports)] { return engine::send_hid_report(uuid, reports); });
    // Here the write is over before the function returns, and the caller receives a task that is
    // already complete.
    return runtime::Task<Result<void>>::ready(engine::send_hid_report(uuid, reports));
  }
  // The callback keeps its own copy of the promise, which shares its state with the task, so the
  // promise outlives this function and can be completed later.
  runtime::Promise<Result<void>> promise;
  auto done = promise.task();
  // All the reports travel as one message, which is what keeps them together on the wire. The
  // callback turns the outcome into the task's result, with a false becoming an error.
  channel->wire->send(OutgoingMessage{std::move(reports), {}, [promise](bool sent) mutable {
                                       if (sent)
                                         promise.set();
                                       else
                                         promise.set(err(std::string("Send report failed")));
                                     }});
  // Nothing on this path waits for the outcome, so the task may still be pending when the caller
  // gets it.
  return done;
}

runtime::Task<std::optional<std::pair<HidReportHeader, Record>>> ZuviDevice::request_with_header(
    std::uint8_t report_id, std::uint8_t echo, std::uint8_t cmd, std::uint8_t index,
    Record data) const {
  return engine::request_with_header(uuid, report_id, echo, cmd, index, std::move(data));
}

runtime::Task<std::optional<Record>> ZuviDevice::request(std::uint8_t report_id, std::uint8_t echo,
                                                         std::uint8_t cmd, std::uint8_t index,
                                                         Record data) const {
  return engine::request(uuid, report_id, echo, cmd, index, std::move(data));
}

// Unlike request, the result has no separate absent state, just a list that may be empty.
runtime::Task<std::vector<Record>> ZuviDevice::request_all_index(std::uint8_t report_id,
                                                                 std::uint8_t cmd,
                                                                 bool text_records) const {
  return engine::request_all_index(uuid, report_id, cmd, text_records);
}

}  // namespace zuvi::api::zuvi_device::device
