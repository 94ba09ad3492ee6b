#pragma once
// The HID transport: discovery, the device registry, report input and output.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "zuvi/api/hid/hid_error.hpp"
#include "zuvi/api/hid/hid_report_descriptor.hpp"
#include "zuvi/api/utility/safe_callback.hpp"
#include "zuvi/result.hpp"
#include "zuvi/runtime/task.hpp"
#include "zuvi/u128.hpp"

namespace zuvi::api::hid::hid_api {

template <typename T>
using HidResult = Result<T, HidError>;

// Vendor id and product id (absent: any product of the vendor).
using VidPidFilter = std::pair<std::uint16_t, std::optional<std::uint16_t>>;

inline constexpr std::uint16_t kDefaultVendorId = 0x8089;

// Handle of one registered device. A plain value: it stays usable after the
// device is gone, and every operation then fails or answers false.
struct HidDevice {
  u128 uuid = 0;

  HidResult<std::uint16_t> vid() const;
  HidResult<std::uint16_t> pid() const;
  HidResult<std::optional<std::string>> get_product_name() const;
  // Whether an admitted interface declares this OUTPUT report id.
  bool has_report_id(std::uint8_t report_id) const;
  HidResult<HidReportDescriptor> get_collections() const;
  bool available() const;

  // Writes one report (byte 0 is the report id), zero-padded to its size.
  runtime::Task<HidResult<void>> send_report(std::vector<std::uint8_t> report) const;
  runtime::Task<HidResult<void>> send_report_slice(std::span<const std::uint8_t> report) const;

  runtime::Task<HidResult<void>> add_report_listener(
      utility::SafeCallback2U128VecU8 listener) const;
  runtime::Task<HidResult<void>> remove_report_listener(
      utility::SafeCallback2U128VecU8 listener) const;

  // Quick firmware transfer belongs to other platforms; always 0 here.
  runtime::Task<std::uint64_t> send_firmware(std::vector<std::uint8_t> firmware) const;

  bool operator==(const HidDevice&) const = default;
};

// A matching interface the transport found but could not open, most often
// for want of permission on its hidraw node.
struct UnopenedInterface {
  std::string path;
  std::uint16_t vendor_id = 0;
  std::uint16_t product_id = 0;
  std::string error;  // why, as the platform says
  bool operator==(const UnopenedInterface&) const = default;
};
using SafeCallbackUnopened = utility::SafeCallback<std::vector<UnopenedInterface>>;

runtime::Task<void> init_app();
runtime::Task<bool> is_supported();
runtime::Task<HidResult<std::vector<u128>>> request_device(std::vector<VidPidFilter> filters);
// The registered devices in the order they were found.
runtime::Task<HidResult<std::vector<HidDevice>>> get_device_list();
// A new listener first hears (uuid, true) for every registered device, in
// the order they were found, then every later change, in order: each
// arrival and each loss exactly once, whatever happens while it subscribes.
// The replay is over when the task completes.
runtime::Task<HidResult<void>> sub_connection_changed(utility::SafeCallback2U128Bool listener);
// The leaving listener hears (uuid, false) for every device still registered,
// after whatever it had still to hear. The task completes once it has heard
// all of it, so it must not be waited for inside that listener's own call.
runtime::Task<HidResult<void>> unsub_connection_changed(utility::SafeCallback2U128Bool listener);
// Hears the interfaces the last enumeration pass could not open: at once
// with the present set, then each time the set changes (empty once all open).
runtime::Task<HidResult<void>> sub_unopened_interfaces(SafeCallbackUnopened listener);

// On a reader thread, runs `job` once that thread has handled every report
// that had already arrived; on any other thread, at once. What waits for a
// reply thus goes on only after the reports queued behind the reply (a
// duplicate, a late answer) were seen, and never takes them for its next one.
void run_when_reader_idle(std::function<void()> job);

// The synchronous write behind send_report, for library code already running
// on a worker (the device protocol). Errors are plain (not wrapped).
HidResult<void> write_report(u128 uuid, std::vector<std::uint8_t> report);

}  // namespace zuvi::api::hid::hid_api
