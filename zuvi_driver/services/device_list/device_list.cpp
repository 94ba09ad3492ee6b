/*
 * Keeps the registry of connected devices in step with the library. After init has subscribed,
 * each connection change runs through onDeviceConnectonChanged: it tells the device's listeners,
 * edits the private list and then publishes a copy of it in `devices`. Sessions are made on demand
 * for listed devices only, and a loss drops them together with the listeners, cached information
 * and unsaved mark. The static maps are shared without a lock, which is why changes are brought to
 * the UI thread.
 */
#include "services/device_list/device_list.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "services/log/log.hpp"
#include "services/settings/app_settings.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/hid/hid_api.hpp"

using zuvi::u128;
using zuvi::runtime::Promise;
using zuvi::runtime::Task;

StateData<std::vector<DeviceList::ZuviDevice>> DeviceList::devices;
// Starts with an empty set rather than no value, because forget edits the set in place through
// value().
StateData<std::set<u128>> DeviceList::hasUnsavedChanges{std::set<u128>{}};
std::map<DeviceList::InfoKey, DeviceConnectionInfo> DeviceList::deviceConnectionInfos;
std::vector<DeviceList::ZuviDevice> DeviceList::deviceList_;
std::map<u128, std::vector<DeviceList::ConnectionListenerHandle>> DeviceList::deviceConListeners_;
DeviceList::JoinedLookups DeviceList::remoteInfoRequests_;
std::map<u128, DeviceSession> DeviceList::sessions_;

namespace {

std::shared_ptr<ConnectionInfoService>& installedService() {
  static std::shared_ptr<ConnectionInfoService> service = std::make_shared<HidConnectionInfoService>();
  return service;
}

// Takes the callback and the promise by value, since the coroutine may run on after init has
// returned; `initialized` can be a reference because init passes a static member.
UiFlow subscribe(zuvi::api::utility::SafeCallback2U128Bool callback, Promise<void> done,
                 bool& initialized) {
  co_await onUi(zuvi::api::zuvi_device::device::sub_connection_changed(std::move(callback)));
  logDebug("sub cb done");
  initialized = true;
  done.set();
}

}  // namespace

// The library ignores the answer, so its polling thread is answered at once
// and never waits for the UI thread; the changes reach it in their order.
const zuvi::api::utility::SafeCallback2U128Bool& DeviceList::connectionCallback() {
  // Made on the first call and kept for the rest of the run, so an init after dispose hands over
  // the same callback.
  static const auto callback = zuvi::api::utility::create_safe_callback_u128_bool(
      answerAtOnce<u128, bool>(&DeviceList::onDeviceConnectonChanged));
  return callback;
}

Task<void> DeviceList::init() {
  if (initialized_) return Task<void>::ready();
  logDebug("init cb");
  const auto& callback = connectionCallback();
  logDebug("sub cb");
  Promise<void> done;
  subscribe(callback, done, initialized_);
  return done.task();
}

QString DeviceList::formatUuid(u128 uuid) { return QString::fromStdString(zuvi::uuid_string(uuid)); }

void DeviceList::callListeners(const ZuviDevice& device, bool connected) {
  const auto found = deviceConListeners_.find(device.uuid);
  if (found == deviceConListeners_.end()) return;
  // A copy: listeners may add or remove listeners while they are called.
  const std::vector<ConnectionListenerHandle> listeners = found->second;
  for (const auto& listener : listeners) {
    // Caught per listener, so one that throws does not keep the ones after it from hearing of the
    // change.
    try {
      (*listener)(device, connected);
    } catch (...) {
      logError("Error in device connection listener: " + zuvi::runtime::exception_text(std::current_exception()));
    }
  }
}

// Runs after callListeners, so listeners told of a loss can still reach the session, which
// session() gives only for a listed device.
void DeviceList::forget(u128 uuid) {
  std::erase_if(deviceList_, [&](const ZuviDevice& d) { return d.uuid == uuid; });
  deviceConListeners_.erase(uuid);
  if (const auto found = sessions_.find(uuid); found != sessions_.end()) {
    // Others may hold the shared work longer than the session lives, so it is told of the loss
    // before the session goes.
    found->second.work->deviceLeft();
    sessions_.erase(found);
  }
  forgetConnectionInfo(ZuviDevice{uuid});
  hasUnsavedChanges.value()->erase(uuid);
  // Erasing in place does not go through set(), so the listeners have to be notified by hand.
  hasUnsavedChanges.notify();
}

// Listeners come first: on a connection they run before the device is listed, on a loss while it
// still is. `devices` is published last, when the registry has settled.
bool DeviceList::onDeviceConnectonChanged(u128 uuid, bool connected) {
  try {
    const ZuviDevice device{uuid};
    callListeners(device, connected);
    if (connected) {
      // A repeated report of a connected device does not list it twice, though its listeners are
      // called again.
      if (std::none_of(deviceList_.begin(), deviceList_.end(),
                       [&](const ZuviDevice& d) { return d.uuid == uuid; }))
        deviceList_.push_back(device);
    } else {
      forget(uuid);
    }
    if (debugLogOn()) {
      std::string line = "Device list: [";
      for (std::size_t i = 0; i < deviceList_.size(); ++i)
        line += (i ? ", " : "") + zuvi::uuid_string(deviceList_[i].uuid);
      logDebug(line + "]");
    }
    devices.set(deviceList_);
    return true;
  } catch (...) {
    logError("Error in onDeviceConnectonChanged: " + zuvi::runtime::exception_text(std::current_exception()));
    return false;
  }
}

DeviceSession* DeviceList::session(const ZuviDevice& device) {
  if (!listed(device)) return nullptr;
  // try_emplace builds a session only when the uuid has none. Map nodes do not move, so the
  // pointer holds until forget or dispose erases the session.
  return &sessions_.try_emplace(device.uuid, device).first->second;
}

std::shared_ptr<DeviceWork> DeviceList::work(const ZuviDevice& device) {
  if (DeviceSession* known = session(device)) return known->work;
  return DeviceWork::detached(device);
}

bool DeviceList::listed(const ZuviDevice& device) {
  return std::any_of(deviceList_.begin(), deviceList_.end(), [&](const ZuviDevice& d) { return d == device; });
}

void DeviceList::addDeviceConnectionListener(const ZuviDevice& device, ConnectionListenerHandle listener) {
  auto& listeners = deviceConListeners_[device.uuid];
  // Handles are compared by pointer: the same handle added twice is called once, two handles
  // around equal functions are both called.
  if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
    listeners.push_back(std::move(listener));
}

void DeviceList::removeDeviceConnectionListener(const ZuviDevice& device,
                                                const ConnectionListenerHandle& listener) {
  const auto found = deviceConListeners_.find(device.uuid);
  if (found == deviceConListeners_.end()) return;
  std::erase(found->second, listener);
  if (found->second.empty()) deviceConListeners_.erase(found);
}

void DeviceList::setConnectionInfoService(std::shared_ptr<ConnectionInfoService> service) {
  installedService() = std::move(service);
}

ConnectionInfoService& DeviceList::service() { return *installedService(); }

// Touches none of the registry's members, so gatherConnectionInfo can run it on a worker. A device
// that does not tell its product id gets 0.
DeviceConnectionInfo DeviceList::defaultConnectionInfo(const ZuviDevice& device) {
  DeviceConnectionInfo info;
  info.pid = zuvi::api::hid::hid_api::HidDevice{device.uuid}.pid().value_or(0);
  info.fallback = true;
  return info;
}
