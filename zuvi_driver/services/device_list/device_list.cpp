#include "services/device_list/device_list.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "services/log/log.hpp"
#include "services/settings/app_settings.hpp"
#include "services/ui_thread/all_answered.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/hid/hid_api.hpp"

using zuvi::u128;
using zuvi::runtime::Promise;
using zuvi::runtime::Task;

StateData<std::vector<DeviceList::ZuviDevice>> DeviceList::devices;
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
    try {
      (*listener)(device, connected);
    } catch (...) {
      logError("Error in device connection listener: " + zuvi::runtime::exception_text(std::current_exception()));
    }
  }
}

void DeviceList::forget(u128 uuid) {
  std::erase_if(deviceList_, [&](const ZuviDevice& d) { return d.uuid == uuid; });
  deviceConListeners_.erase(uuid);
  if (const auto found = sessions_.find(uuid); found != sessions_.end()) {
    found->second.profiles->deviceLeft();
    ZuviDevice{uuid}.unsub_device_status_changed();
    sessions_.erase(found);
  }
  forgetConnectionInfo(ZuviDevice{uuid});
  hasUnsavedChanges.value()->erase(uuid);
  hasUnsavedChanges.notify();
}

bool DeviceList::onDeviceConnectonChanged(u128 uuid, bool connected) {
  try {
    const ZuviDevice device{uuid};
    callListeners(device, connected);
    if (connected) {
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
  return &sessions_[device.uuid];
}

Task<void> DeviceList::givenBack(const ZuviDevice& device) {
  const auto found = sessions_.find(device.uuid);
  if (found == sessions_.end()) return Task<void>::ready();
  DeviceSession& session = found->second;
  std::vector<Task<void>> pending;
  if (!session.flows.is_ready()) pending.push_back(session.flows);
  std::erase_if(session.writers, [](const auto& writer) { return writer.expired(); });
  for (const auto& writer : session.writers)
    if (auto asked = writer.lock()->askedSoFar(); !asked.is_ready()) pending.push_back(std::move(asked));
  if (pending.empty()) return Task<void>::ready();
  return pending.size() == 1 ? pending.front() : allAnswered(std::move(pending));
}

void DeviceList::addFlow(const ZuviDevice& device, Task<void> flow, std::shared_ptr<const RunningFlow> running) {
  DeviceSession* known = session(device);
  if (!known || flow.is_ready()) return;
  if (!running) {
    running = std::make_shared<RunningFlow>();
    flow.then([running] {});
  }
  std::erase_if(known->runningFlows, [](const auto& kept) { return kept.expired(); });
  known->runningFlows.push_back(running);
  Task<void>& pending = known->flows;
  pending = pending.is_ready() ? std::move(flow) : bothAnswered(pending, std::move(flow));
}

std::set<FlowKind> DeviceList::runningFlows(const ZuviDevice& device) {
  std::set<FlowKind> kinds;
  if (const auto found = sessions_.find(device.uuid); found != sessions_.end())
    for (const auto& running : found->second.runningFlows)
      if (const auto flow = running.lock()) kinds.insert(flow->kind);
  return kinds;
}

int DeviceList::changesLeft(const ZuviDevice& device) {
  const auto found = sessions_.find(device.uuid);
  if (found == sessions_.end()) return 0;
  const DeviceSession& session = found->second;
  int left = session.saving.is_ready() ? 0 : 1;
  for (const auto& running : session.runningFlows)
    if (const auto flow = running.lock()) left += flow->changesLeft.load();
  for (const auto& writer : session.writers)
    if (const auto kept = writer.lock()) left += kept->left();
  return left;
}

void DeviceList::addWriter(const ZuviDevice& device, const std::shared_ptr<WritesOnTheirWay>& writer) {
  DeviceSession* known = session(device);
  if (!known) return;
  auto& writers = known->writers;
  std::erase_if(writers, [](const auto& kept) { return kept.expired(); });
  if (std::none_of(writers.begin(), writers.end(), [&](const auto& kept) { return kept.lock() == writer; }))
    writers.push_back(writer);
}

std::shared_ptr<ProfileTrack> DeviceList::profiles(const ZuviDevice& device) {
  if (DeviceSession* known = session(device)) return known->profiles;
  auto own = std::make_shared<ProfileTrack>();
  own->deviceLeft();
  return own;
}

void DeviceList::followStatus(const ZuviDevice& device,
                              std::function<void(const zuvi::api::zuvi_device::DeviceStatus&)> alsoOnLibraryThread) {
  const DeviceSession* known = session(device);
  if (!known) return;
  auto onStatus = [track = known->profiles, also = std::move(alsoOnLibraryThread)](
                      Promise<bool> answer, zuvi::api::zuvi_device::DeviceStatus status) {
    answer.set(true);
    if (status.profile) track->reported(int(*status.profile));
    if (also) also(status);
  };
  device.sub_device_status_changed(zuvi::api::utility::create_safe_callback_device_status(std::move(onStatus)));
}

bool DeviceList::listed(const ZuviDevice& device) {
  return std::any_of(deviceList_.begin(), deviceList_.end(), [&](const ZuviDevice& d) { return d == device; });
}

void DeviceList::addDeviceConnectionListener(const ZuviDevice& device, ConnectionListenerHandle listener) {
  auto& listeners = deviceConListeners_[device.uuid];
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

DeviceConnectionInfo DeviceList::defaultConnectionInfo(const ZuviDevice& device) {
  DeviceConnectionInfo info;
  info.pid = zuvi::api::hid::hid_api::HidDevice{device.uuid}.pid().value_or(0);
  info.fallback = true;
  return info;
}
