// The connection-information caches of the device list.
#include "services/device_list/device_list.hpp"
#include "services/log/log.hpp"
#include "services/settings/app_settings.hpp"
#include "zuvi/runtime/worker_pool.hpp"

using zuvi::runtime::Promise;
using zuvi::runtime::Task;

Task<DeviceConnectionInfo> DeviceList::getConnectionInfo(ZuviDevice device) {
  const InfoKey key{device.uuid, AppSettings::devMode};
  if (const auto cached = deviceConnectionInfos.find(key); cached != deviceConnectionInfos.end())
    return Task<DeviceConnectionInfo>::ready(cached->second);
  Promise<DeviceConnectionInfo> answer;
  gatherConnectionInfo(device, key, answer);
  return answer.task();
}

DeviceList::CacheStamp DeviceList::cacheStamp(zuvi::u128 uuid) {
  const auto forgets = forgetCounts_.find(uuid);
  return {cacheEpoch_, forgets == forgetCounts_.end() ? 0 : forgets->second};
}

UiFlow DeviceList::gatherConnectionInfo(ZuviDevice device, InfoKey key,
                                        Promise<DeviceConnectionInfo> answer) {
  const CacheStamp stamp = cacheStamp(key.first);
  const auto gathered = co_await onUi(service().getDeviceConnectionInfo(device));
  if (!gathered) {
    logWarning("Error in getConnectionInfo: " + gathered.error());
    // Asking the device for its product id is device I/O: a worker waits for it.
    auto buildDefault = [device] { return defaultConnectionInfo(device); };
    answer.set(co_await onUi(zuvi::runtime::spawn(buildDefault)));
    co_return;
  }
  if (stamp == cacheStamp(key.first)) deviceConnectionInfos[key] = *gathered;
  answer.set(*gathered);
}

Task<DeviceConnectionInfo> DeviceList::loadRemoteFirmwareInfo(ZuviDevice device, DeviceConnectionInfo info) {
  if (info.remoteLoaded) return Task<DeviceConnectionInfo>::ready(std::move(info));
  const InfoKey key{device.uuid, AppSettings::devMode};
  Promise<DeviceConnectionInfo> answer;
  auto& lookup = remoteInfoRequests_[key];
  const bool running = lookup != nullptr;
  if (!running) lookup = std::make_shared<RemoteLookup>();
  lookup->callers.push_back(answer);
  if (!running) lookUpRemoteInfo(key, std::move(info), lookup);
  return answer.task();
}

UiFlow DeviceList::lookUpRemoteInfo(InfoKey key, DeviceConnectionInfo info, std::shared_ptr<RemoteLookup> lookup) {
  const CacheStamp stamp = cacheStamp(key.first);
  const auto loaded = co_await onUi(service().loadRemoteFirmwareInfo(info));
  if (!loaded) logWarning("Error in loadRemoteFirmwareInfo: " + loaded.error());
  const DeviceConnectionInfo result = loaded ? *loaded : info;
  if (stamp == cacheStamp(key.first)) deviceConnectionInfos[key] = result;
  // A forget may have let a newer lookup take the key meanwhile.
  if (const auto joined = remoteInfoRequests_.find(key); joined != remoteInfoRequests_.end() && joined->second == lookup)
    remoteInfoRequests_.erase(joined);
  for (auto& caller : lookup->callers) caller.set(result);
}

void DeviceList::forgetConnectionInfo(const ZuviDevice& device) {
  for (bool devMode : {false, true}) {
    deviceConnectionInfos.erase({device.uuid, devMode});
    remoteInfoRequests_.erase({device.uuid, devMode});
  }
  ++forgetCounts_[device.uuid];
}

void DeviceList::clearFirmwareConfigCache() { service().clearFirmwareConfigCache(); }

void DeviceList::dispose() {
  deviceConListeners_.clear();
  sessions_.clear();
  deviceList_.clear();
  devices.set(std::vector<ZuviDevice>{});
  hasUnsavedChanges.set(std::set<zuvi::u128>{});
  clearFirmwareConfigCache();
  deviceConnectionInfos.clear();
  // Lookups still running answer their callers, but are no longer joined and
  // their answers no longer cached.
  remoteInfoRequests_.clear();
  ++cacheEpoch_;
  forgetCounts_.clear();
  initialized_ = false;
}
