// HidDevice: identity queries, report writes and report listeners.
#include "api/hid/hid_registry.hpp"
#include "zuvi/api/log.hpp"
#include "zuvi/runtime/worker_pool.hpp"

namespace zuvi::api::hid::hid_api {

using log::debug_log;
using platform_hid::registry;

namespace {

// Shared by every lookup in this file except has_report_id, which passes its own text.
constexpr const char* kDeviceNotFound = "Device not found";

// Logs a failure once and hands it out wrapped (details = inner debug form).
template <typename T>
HidResult<T> wrapped(const char* operation, HidResult<T> result) {
  // A success goes through untouched and logs nothing.
  if (result) return result;
  // Appended piece by piece: GCC 12 takes `std::string(text) + "..."` here
  // for a copy out of the string's bounds.
  std::string message = operation;
  message += " failed: ";
  message += result.error().debug_string();
  log::warning_log(message);
  // The inner debug form becomes the new details, so printing this error escapes the quotes a
  // second time: details x end up as HidError { details: "HidError { details: \"x\" }" }.
  return err(HidError(result.error().debug_string()));
}

// One write handle of the device, taken without holding any table lock.
HidResult<std::shared_ptr<platform_hid::WriteHandle>> any_write_handle(u128 uuid) {
  auto slot = platform_hid::find_device(uuid, kDeviceNotFound);
  if (!slot) return err(slot.error());
  // Guards the package's map only while the pointer is copied. The returned shared_ptr keeps the
  // handle open even if the device is removed right after.
  std::lock_guard lock((*slot)->mutex);
  const auto& devices = (*slot)->package.devices;
  if (devices.empty()) return err(HidError("No devices found for this UUID"));
  // The map is ordered by report id, so this is the handle of the lowest id. Which one it is does
  // not matter to the identity queries, since they ask about the device and not about a report.
  return devices.begin()->second;
}

// Runs one query on some write handle of the device. The text of a failed query is dropped and the
// caller's failure text returned in its place, while a failed lookup keeps its own error.
template <typename T, typename Query>
HidResult<T> identity_query(u128 uuid, const char* failure, Query query) {
  auto handle = any_write_handle(uuid);
  if (!handle) return err(handle.error());
  // The same mutex that write_report holds while writing, so a query and a write do not overlap on
  // one handle.
  std::lock_guard lock((*handle)->mutex);
  auto answer = query(*(*handle)->handle);
  if (!answer) return err(HidError(failure));
  return std::move(*answer);
}

}  // namespace

HidResult<std::uint16_t> HidDevice::vid() const {
  return wrapped("vid", identity_query<std::uint16_t>(uuid, "Failed to get vendor id", [](HidHandle& h) -> Result<std::uint16_t> {
    auto ids = h.device_ids();
    if (!ids) return err(ids.error());
    return ids->vendor_id;
  }));
}

HidResult<std::uint16_t> HidDevice::pid() const {
  return wrapped("pid", identity_query<std::uint16_t>(uuid, "Failed to get product id", [](HidHandle& h) -> Result<std::uint16_t> {
    auto ids = h.device_ids();
    if (!ids) return err(ids.error());
    return ids->product_id;
  }));
}

HidResult<std::optional<std::string>> HidDevice::get_product_name() const {
  return wrapped("get_product_name",
                 identity_query<std::optional<std::string>>(
                     uuid, "Failed to get product name", [](HidHandle& h) { return h.product_string(); }));
}

// Looks in report_info, which try_add fills from output reports only: an id that occurs just in
// input or feature reports gives false. An unregistered device also gives false, with a warning in
// the log.
bool HidDevice::has_report_id(std::uint8_t report_id) const {
  auto slot = platform_hid::find_device(uuid, "Device not found in device list");
  if (!slot) {
    log::warning_log("has_report_id failed: " + slot.error().debug_string());
    return false;
  }
  std::lock_guard lock((*slot)->mutex);
  return (*slot)->package.report_info.count(report_id) > 0;
}

HidResult<HidReportDescriptor> HidDevice::get_collections() const {
  auto slot = platform_hid::find_device(uuid, kDeviceNotFound);
  if (!slot) return wrapped<HidReportDescriptor>("get_collections", err(slot.error()));
  // The descriptors are copied under the lock, because a later discovery pass may append those of
  // another interface to the same package.
  std::lock_guard lock((*slot)->mutex);
  return (*slot)->package.descriptors;
}

// A snapshot: the device can be removed as soon as the lock is released, so later calls must still
// handle a failed lookup.
bool HidDevice::available() const {
  std::shared_lock lock(registry().device_list_mutex);
  return registry().device_list.contains(uuid);
}

// Sends one output report whose first byte is its report id. The order is lookup, size check,
// padding, write; a failed write also unregisters the device, whereas a rejected argument leaves
// it alone.
HidResult<void> write_report(u128 uuid, std::vector<std::uint8_t> data) {
  if (data.empty()) return err(HidError("Data cannot be empty"));
  const std::uint8_t id = data[0];
  auto slot = platform_hid::find_device(uuid, kDeviceNotFound);
  if (!slot) return err(slot.error());
  std::shared_ptr<platform_hid::WriteHandle> handle;
  std::size_t size = 0;
  {
    // Only the handle and the size are taken out under the package lock, so a slow write does not
    // block others who need the package.
    std::lock_guard lock((*slot)->mutex);
    auto& package = (*slot)->package;
    auto device = package.devices.find(id);
    if (device == package.devices.end()) return err(HidError("Report id not found"));
    auto info = package.report_info.find(id);
    if (info == package.report_info.end()) return err(HidError("Report info not found"));
    handle = device->second;
    size = info->second.size;
  }
  // The size counts the id byte too: a report with 248 bits of fields has 8 + 248 = 256 bits, so
  // up to 32 bytes are accepted here, id included.
  if (size < data.size())
    return err(HidError("Data size too large max: " + std::to_string(size) +
                        ", got: " + std::to_string(data.size())));
  // Shorter data is filled up with zeros to the full report: 5 bytes for a 32-byte report get 27
  // zeros.
  data.resize(size, 0);
  Result<std::size_t> written = [&] {
    std::lock_guard lock(handle->mutex);
    return handle->handle->write(data);
  }();
  if (written && *written == size) return {};
  // A short write is as lost as a failed one: the device is dropped.
  log::warning_log("Failed to write report: " +
                   (written ? "wrote " + std::to_string(*written) + " of " + std::to_string(size) + " bytes"
                            : written.error()));
  // Both the handle lock and the package lock are released by now. remove_device locks the package
  // mutex itself, so calling it with that mutex held would deadlock.
  platform_hid::remove_device(uuid);
  return err(HidError("Failed to write report"));
}

runtime::Task<HidResult<void>> HidDevice::send_report(std::vector<std::uint8_t> report) const {
  // The job owns copies of the uuid and the report, so it does not depend on this HidDevice
  // staying alive.
  return runtime::spawn([uuid = uuid, report = std::move(report)]() mutable {
    return wrapped("send_report", write_report(uuid, std::move(report)));
  });
}

runtime::Task<HidResult<void>> HidDevice::send_report_slice(
    std::span<const std::uint8_t> report) const {
  // The bytes are copied before the task starts, so the caller's span need not outlive this call.
  return send_report(std::vector<std::uint8_t>(report.begin(), report.end()));
}

runtime::Task<HidResult<void>> HidDevice::add_report_listener(
    utility::SafeCallback2U128VecU8 listener) const {
  return runtime::spawn([uuid = uuid, listener]() -> HidResult<void> {
    std::unique_lock lock(registry().report_listeners_mutex);
    // The first listener of a uuid creates its list. Nothing checks for duplicates or for a
    // registered device: a listener added twice is called twice per report.
    registry().report_listeners[uuid].push_back(listener);
    return {};
  });
}

runtime::Task<HidResult<void>> HidDevice::remove_report_listener(
    utility::SafeCallback2U128VecU8 listener) const {
  return runtime::spawn([uuid = uuid, listener]() -> HidResult<void> {
    std::unique_lock lock(registry().report_listeners_mutex);
    auto it = registry().report_listeners.find(uuid);
    if (it == registry().report_listeners.end()) return {};
    auto& list = it->second;
    for (auto entry = list.begin(); entry != list.end(); ++entry) {
      // Only the first match goes, so a listener added twice needs two removals. The loop must
      // stop here because erase invalidates its iterator. An unknown listener or uuid counts as
      // success.
      if (*entry == listener) {
        list.erase(entry);
        break;
      }
    }
    return {};
  });
}

runtime::Task<std::uint64_t> HidDevice::send_firmware(std::vector<std::uint8_t>) const {
  log::error_log(
      "Send firmware intended for quick firmware transfer on web. This is not supposed to be "
      "called on desktop");
  // The bytes are ignored and the task is already finished with 0.
  return runtime::Task<std::uint64_t>::ready(std::uint64_t{0});
}

}  // namespace zuvi::api::hid::hid_api
