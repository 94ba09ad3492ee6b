#pragma once
// The device protocol's per-device tables: receive decoders, report
// listeners, live status and the report-id cache. A device is attached while
// the decoder table holds a decoder for it.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <type_traits>

#include "api/zuvi_device/outgoing_wire.hpp"
#include "zuvi/api/utility/safe_callback.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/api/zuvi_device/device_status.hpp"
#include "zuvi/api/zuvi_device/report_decoder.hpp"

namespace zuvi::api::zuvi_device::device {

struct StatusEntry {
  std::mutex mutex;
  DeviceStatus status;
  // Function layer and profile broadcasts applied so far: a device or
  // system information asked for before the last of them tells an older
  // layer or profile than it.
  std::uint64_t layer_broadcasts = 0;
  std::uint64_t profile_broadcasts = 0;
};

// An attached device's two directions: its receive decoder and its way out.
struct DeviceChannel {
  DeviceChannel(u128 uuid, std::shared_ptr<report_codec::ReportDecoder> receive)
      : decoder(std::move(receive)), wire(std::make_shared<OutgoingWire>(uuid)) {}
  std::shared_ptr<report_codec::ReportDecoder> decoder;
  std::shared_ptr<OutgoingWire> wire;
  // A screen-buffer request is queued or being written: the next pull adds
  // none behind it (a device slow to take requests would otherwise get a
  // growing queue of them, and every other request would wait behind it).
  std::shared_ptr<std::atomic<bool>> screen_pull_waiting = std::make_shared<std::atomic<bool>>(false);
};

struct DeviceTables {
  std::shared_mutex codecs_mutex;  // REPORT_BUFFER_CODEC
  std::map<u128, std::shared_ptr<DeviceChannel>> codecs;

  std::mutex report_callbacks_mutex;  // REPORT_CALLBACKS
  std::map<u128, utility::SafeCallback2U128VecU8> report_callbacks;

  std::mutex status_mutex;  // DEVICE_STATUS
  std::map<u128, std::shared_ptr<StatusEntry>> status;

  std::mutex status_callbacks_mutex;  // DEVICESTATUS_CALLBACKS
  std::map<u128, utility::SafeCallback<DeviceStatus>> status_callbacks;
};

DeviceTables& tables();

// Runs `fn` on the device's status entry under its lock; the table lock is
// held only to find the entry, and no lock outlives the call. The result is
// `fn`'s, absent when the device has no status entry (nothing for a `fn`
// that returns nothing).
template <typename Fn>
auto with_status_entry(u128 uuid, Fn&& fn) {
  std::shared_ptr<StatusEntry> entry;
  {
    std::lock_guard lock(tables().status_mutex);
    if (auto it = tables().status.find(uuid); it != tables().status.end()) entry = it->second;
  }
  using R = std::invoke_result_t<Fn&, StatusEntry&>;
  if constexpr (std::is_void_v<R>) {
    if (!entry) return;
    std::lock_guard lock(entry->mutex);
    fn(*entry);
  } else {
    if (!entry) return std::optional<R>();
    std::lock_guard lock(entry->mutex);
    return std::optional<R>(fn(*entry));
  }
}

// The same on the device's live status alone.
template <typename Fn>
auto with_status(u128 uuid, Fn&& fn) {
  return with_status_entry(uuid, [&fn](StatusEntry& entry) { return fn(entry.status); });
}

std::shared_ptr<DeviceChannel> find_channel(u128 uuid);
std::shared_ptr<report_codec::ReportDecoder> find_decoder(u128 uuid);

// Attach (connected) or detach one device.
void on_connection_changed(u128 uuid, bool connected);

// Forgets the report-id cache entry of a detached device.
void forget_report_id(u128 uuid);

}  // namespace zuvi::api::zuvi_device::device
