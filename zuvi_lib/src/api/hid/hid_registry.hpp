#pragma once
// The HID transport's process-wide tables, shared by discovery
// (platform_hid.cpp) and the device handle (hid_device.cpp).
//
// Lock order for locks held together: hidapi_mutex -> serial_mutex (read,
// released at once) -> connection_events_mutex -> device_list_mutex -> one
// package -> one write handle. The filter list and the report listener table
// are only held alone.
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "api/hid/connection_subscriber.hpp"
#include "zuvi/api/hid/hid_api.hpp"
#include "zuvi/api/hid/hid_backend.hpp"

namespace zuvi::api::hid::platform_hid {

// One opened interface used for writing, shared by all its report ids.
struct WriteHandle {
  std::mutex mutex;
  std::unique_ptr<HidHandle> handle;
};

struct HidDevicePackage {
  u128 uuid = 0;
  std::string serial_number;
  std::string usb_device_key;
  std::set<std::string> paths;
  std::map<std::uint8_t, std::shared_ptr<WriteHandle>> devices;
  HidReportDescriptor descriptors;
  std::map<std::uint8_t, HidReportInfo> report_info;
  std::shared_ptr<std::atomic<bool>> abort = std::make_shared<std::atomic<bool>>(false);
};

struct PackageSlot {
  std::mutex mutex;
  HidDevicePackage package;
};

// The registered devices in the order they were found. Listeners and the
// device list are told of them in this order: a uuid is new at every start,
// so an order by uuid would change from start to start, while the same
// devices plugged the same way are found the same way. A handful of devices:
// looked up by going through them.
class DeviceTable {
 public:
  std::shared_ptr<PackageSlot> find(u128 uuid) const {
    const std::size_t at = position(uuid);
    return at < slots_.size() ? slots_[at].second : nullptr;
  }
  bool contains(u128 uuid) const { return position(uuid) < slots_.size(); }
  // After every device found before it.
  void add(u128 uuid, std::shared_ptr<PackageSlot> slot) { slots_.emplace_back(uuid, std::move(slot)); }
  // Takes the device out; nullptr when it is not registered.
  std::shared_ptr<PackageSlot> take(u128 uuid) {
    const std::size_t at = position(uuid);
    if (at == slots_.size()) return nullptr;
    auto slot = std::move(slots_[at].second);
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(at));
    return slot;
  }
  std::vector<u128> uuids() const {
    std::vector<u128> out;
    for (const auto& [uuid, slot] : slots_) out.push_back(uuid);
    return out;
  }

 private:
  // Where the device stands; slots_.size() when it is not registered.
  std::size_t position(u128 uuid) const {
    std::size_t at = 0;
    while (at < slots_.size() && slots_[at].first != uuid) ++at;
    return at;
  }
  std::vector<std::pair<u128, std::shared_ptr<PackageSlot>>> slots_;
};

// A physical device: its serial number and the USB device that owns it.
using DeviceIdentity = std::pair<std::string, std::string>;

struct Registry {
  std::mutex hidapi_mutex;
  std::shared_ptr<HidBackend> backend;  // the context; absent until start-up
  bool initialised = false;

  std::mutex vid_pid_mutex;
  std::vector<hid_api::VidPidFilter> vid_pid_list{{hid_api::kDefaultVendorId, std::nullopt}};

  std::shared_mutex serial_mutex;
  std::map<DeviceIdentity, u128> serial_number_to_uuid;

  std::shared_mutex device_list_mutex;
  DeviceTable device_list;

  // Held while a device enters or leaves the table and its change is queued
  // for the listeners, and while a listener subscribes: so a listener hears
  // of every device exactly once, either in its replay or as a change.
  std::mutex connection_events_mutex;
  std::vector<std::shared_ptr<ConnectionSubscriber>> connection_listeners;

  std::mutex unopened_mutex;
  std::vector<hid_api::UnopenedInterface> unopened;
  std::vector<hid_api::SafeCallbackUnopened> unopened_listeners;

  std::shared_mutex report_listeners_mutex;
  std::map<u128, std::vector<utility::SafeCallback2U128VecU8>> report_listeners;
};

Registry& registry();

// Discovery internals (platform_hid.cpp).
Result<void, HidError> init();
Result<void, HidError> update_device_list(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& filters);
Result<bool, HidError> remove_device(u128 uuid);

// Queues (uuid, connected) for every listener; connection_events_mutex held.
// What to deliver once it is released: each listener with its ticket.
using QueuedChanges = std::vector<std::pair<std::shared_ptr<ConnectionSubscriber>, std::uint64_t>>;
QueuedChanges queue_connection_changed(u128 uuid, bool connected);
// Returns when every listener has heard its change.
void deliver_connection_changes(const QueuedChanges& changes);

// Keeps the interfaces an enumeration pass could not open and tells the
// listeners when that set changed.
void set_unopened(std::vector<hid_api::UnopenedInterface> unopened);

// Looks a registered device up; the slot stays shared while the caller uses it.
Result<std::shared_ptr<PackageSlot>, HidError> find_device(u128 uuid, const char* not_found);

}  // namespace zuvi::api::hid::platform_hid
