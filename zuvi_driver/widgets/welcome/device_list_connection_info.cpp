// The connection-information caches of the device list.
#include "app_settings.hpp"
#include "utilitys/print_line.hpp"
#include "widgets/welcome/device_list.hpp"

using zuvi::runtime::Promise;
using zuvi::runtime::Task;

Task<DeviceConnectionInfo> DeviceList::getConnectionInfo(ZuviDevice device) {
  // Developer mode is part of the key, so what was gathered in one mode is not shown in the other.
  const InfoKey key{device.uuid, AppSettings::devMode};
  if (const auto cached = deviceConnectionInfos.find(key); cached != deviceConnectionInfos.end())
    return Task<DeviceConnectionInfo>::ready(cached->second);
  Promise<DeviceConnectionInfo> answer;
  gatherConnectionInfo(device, key, answer);
  return answer.task();
}

UiFlow DeviceList::gatherConnectionInfo(ZuviDevice device, InfoKey key,
                                        Promise<DeviceConnectionInfo> answer) {
  const int epoch = cacheEpoch_;
  const auto gathered = co_await onUi(service().getDeviceConnectionInfo(device));
  if (!gathered) {
    printLine("Error in getConnectionInfo: " + gathered.error());
    // A failure still answers the caller, with default information. That is not cached, so the
    // next call asks again.
    answer.set(defaultConnectionInfo(device));
    co_return;
  }
  // The epoch was noted before the wait. If it was 3 then and dispose has made it 4, the caller
  // gets its answer but the emptied cache stays empty.
  if (epoch == cacheEpoch_) deviceConnectionInfos[key] = *gathered;
  answer.set(*gathered);
}

// Callers asking for the same key share one lookup: the first starts it, later ones only add their
// promise to the list.
Task<DeviceConnectionInfo> DeviceList::loadRemoteFirmwareInfo(ZuviDevice device, DeviceConnectionInfo info) {
  if (info.remoteLoaded) return Task<DeviceConnectionInfo>::ready(std::move(info));
  const InfoKey key{device.uuid, AppSettings::devMode};
  Promise<DeviceConnectionInfo> answer;
  auto& waiting = remoteInfoRequests_[key];
  // Added before the lookup starts, so that even an answer given at once finds this caller
  // waiting.
  waiting.push_back(answer);
  if (waiting.size() == 1) lookUpRemoteInfo(key, std::move(info));
  return answer.task();
}

UiFlow DeviceList::lookUpRemoteInfo(InfoKey key, DeviceConnectionInfo info) {
  const int epoch = cacheEpoch_;
  const auto loaded = co_await onUi(service().loadRemoteFirmwareInfo(info));
  if (!loaded) printLine("Error in loadRemoteFirmwareInfo: " + loaded.error());
  // On failure the callers get the information they came with. Its remoteLoaded is still false, so
  // a later call tries again.
  const DeviceConnectionInfo result = loaded ? *loaded : info;
  if (epoch == cacheEpoch_) deviceConnectionInfos[key] = result;
  // The list is taken out and its entry erased before anyone is answered, so a request made in
  // response starts a new lookup instead of joining a finished one.
  auto callers = std::move(remoteInfoRequests_[key]);
  remoteInfoRequests_.erase(key);
  for (auto& caller : callers) caller.set(result);
}

void DeviceList::dispose() {
  deviceConListeners_.clear();
  deviceList_.clear();
  devices.set(std::vector<ZuviDevice>{});
  hasUnsavedChanges.set(std::set<zuvi::u128>{});
  service().clearFirmwareConfigCache();
  deviceConnectionInfos.clear();
  // Lookups still running are not dropped: their callers wait for them. Their
  // answers are no longer cached.
  ++cacheEpoch_;
  initialized_ = false;
}
