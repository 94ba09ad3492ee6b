// The connection-information caches of the device list.
#include "services/device_list/device_list.hpp"

#include <algorithm>
#include <chrono>

#include "services/log/log.hpp"
#include "services/settings/app_settings.hpp"
#include "zuvi/runtime/worker_pool.hpp"

using zuvi::runtime::Promise;
using zuvi::runtime::Task;

// Tries the cache, then a remembered failure, and only then joins or starts a gathering. The
// developer mode is read at the call, so switching it leads to another entry.
Task<DeviceConnectionInfo> DeviceList::getConnectionInfo(ZuviDevice device) {
  const InfoKey key{device.uuid, AppSettings::devMode};
  if (const auto cached = deviceConnectionInfos.find(key); cached != deviceConnectionInfos.end())
    return Task<DeviceConnectionInfo>::ready(cached->second);
  if (const Failure* failed = recentFailure(failedGatherings_, key, failureMemory))
    return Task<DeviceConnectionInfo>::ready(failed->answered);
  Promise<DeviceConnectionInfo> answer;
  std::shared_ptr<JoinedLookup> lookup;
  // The lookup keeps a copy of the promise, and finish answers it; only the first caller of a key
  // starts the gathering.
  if (join(gatherings_, key, answer, lookup)) gatherConnectionInfo(device, key, lookup);
  return answer.task();
}

// A device never forgotten counts as 0 and gets no entry. The epoch is needed because dispose
// clears the counts: a stamp {0, 0} taken before it differs from {1, 0} after it.
DeviceList::CacheStamp DeviceList::cacheStamp(zuvi::u128 uuid) {
  const auto forgets = forgetCounts_.find(uuid);
  return {cacheEpoch_, forgets == forgetCounts_.end() ? 0 : forgets->second};
}

bool DeviceList::join(JoinedLookups& lookups, const InfoKey& key, Promise<DeviceConnectionInfo> answer,
                      std::shared_ptr<JoinedLookup>& lookup) {
  // A new key gets a null pointer here, which marks the caller that must start the lookup.
  auto& joined = lookups[key];
  const bool start = joined == nullptr;
  if (start) joined = std::make_shared<JoinedLookup>();
  joined->callers.push_back(std::move(answer));
  lookup = joined;
  return start;
}

void DeviceList::finish(JoinedLookups& lookups, const InfoKey& key, const std::shared_ptr<JoinedLookup>& lookup,
                        const DeviceConnectionInfo& result) {
  // A forget may have let a newer lookup take the key meanwhile.
  if (const auto joined = lookups.find(key); joined != lookups.end() && joined->second == lookup) lookups.erase(joined);
  // The entry is gone before the first caller is answered, so a caller that asks again does not
  // join a lookup that is already over.
  for (auto& caller : lookup->callers) caller.set(result);
}

// A failure exactly `memory` old no longer counts: with 1500 ms it is answered at 1499 ms and not
// at 1500 ms. The pointer leads into the map, so use it before the entry can be erased.
const DeviceList::Failure* DeviceList::recentFailure(const std::map<InfoKey, Failure>& failures, const InfoKey& key,
                                                     std::chrono::milliseconds memory) {
  const auto failed = failures.find(key);
  if (failed == failures.end() || std::chrono::steady_clock::now() - failed->second.at >= memory) return nullptr;
  return &failed->second;
}

std::chrono::milliseconds DeviceList::remoteRetryPause(int inARow) {
  std::chrono::milliseconds pause = firstRemoteRetry;
  // With 5 s and 60 s the pauses are 5, 10, 20, 40 and then 60 s, the fifth being 80 s cut down.
  // Stopping at the limit also keeps a long row from overflowing the value.
  for (int failed = 1; failed < inARow && pause < longestRemoteRetry; ++failed) pause *= 2;
  return std::min(pause, longestRemoteRetry);
}

const DeviceList::Failure* DeviceList::recentRemoteFailure(const InfoKey& key) {
  const auto failed = failedRemoteLookups_.find(key);
  if (failed == failedRemoteLookups_.end()) return nullptr;
  // The memory grows with the row of failures, so the entry is looked up first to learn its count.
  return recentFailure(failedRemoteLookups_, key, remoteRetryPause(failed->second.inARow));
}

std::chrono::milliseconds DeviceList::untilRemoteRetry(const ZuviDevice& device) {
  const Failure* failed = recentRemoteFailure({device.uuid, AppSettings::devMode});
  if (!failed) return std::chrono::milliseconds(0);
  const auto left = failed->at + remoteRetryPause(failed->inARow) - std::chrono::steady_clock::now();
  // Rounded up so that a caller waiting this long does not come back too early: 0.4 ms left gives
  // 1 ms. The clock is read again after the check, so the rest may have run out and is held at
  // zero.
  return std::max(std::chrono::ceil<std::chrono::milliseconds>(left), std::chrono::milliseconds(0));
}

UiFlow DeviceList::gatherConnectionInfo(ZuviDevice device, InfoKey key, std::shared_ptr<JoinedLookup> lookup) {
  // Taken before the wait, so that a forget or dispose during it shows as a changed stamp below.
  const CacheStamp stamp = cacheStamp(key.first);
  const auto gathered = co_await onUi(service().getDeviceConnectionInfo(device));
  DeviceConnectionInfo result;
  if (gathered) {
    result = *gathered;
    if (stamp == cacheStamp(key.first)) deviceConnectionInfos[key] = result;
  } else {
    logWarning("Error in getConnectionInfo: " + gathered.error());
    // Asking the device for its product id is device I/O: a worker waits for it.
    auto buildDefault = [device] { return defaultConnectionInfo(device); };
    result = co_await onUi(zuvi::runtime::spawn(buildDefault));
    // Remembered with the time the fallback was ready, not the time the gathering failed, so the
    // wait for the product id does not use up the memory.
    if (stamp == cacheStamp(key.first)) failedGatherings_[key] = {std::chrono::steady_clock::now(), result};
  }
  finish(gatherings_, key, lookup, result);
}

Task<DeviceConnectionInfo> DeviceList::loadRemoteFirmwareInfo(ZuviDevice device, DeviceConnectionInfo info) {
  if (info.remoteLoaded) return Task<DeviceConnectionInfo>::ready(std::move(info));
  const InfoKey key{device.uuid, AppSettings::devMode};
  if (recentRemoteFailure(key)) {
    info.remoteFailed = true;
    return Task<DeviceConnectionInfo>::ready(std::move(info));
  }
  Promise<DeviceConnectionInfo> answer;
  std::shared_ptr<JoinedLookup> lookup;
  // A caller that joins gets the answer built from the first caller's `info`; its own is not used.
  if (join(remoteInfoRequests_, key, answer, lookup)) lookUpRemoteInfo(key, std::move(info), lookup);
  return answer.task();
}

UiFlow DeviceList::lookUpRemoteInfo(InfoKey key, DeviceConnectionInfo info, std::shared_ptr<JoinedLookup> lookup) {
  const CacheStamp stamp = cacheStamp(key.first);
  const auto loaded = co_await onUi(service().loadRemoteFirmwareInfo(info));
  if (!loaded) logWarning("Error in loadRemoteFirmwareInfo: " + loaded.error());
  DeviceConnectionInfo result = loaded ? *loaded : info;
  result.remoteFailed = !loaded;
  if (stamp == cacheStamp(key.first)) {
    // A failed lookup is cached too, so getConnectionInfo then answers the information marked
    // `remoteFailed`.
    deviceConnectionInfos[key] = result;
    const auto before = failedRemoteLookups_.find(key);
    if (loaded) {
      if (before != failedRemoteLookups_.end()) failedRemoteLookups_.erase(before);
    } else {
      // An entry stays in the map after its pause has passed, so the next failure still finds it
      // and continues the row: after 1 comes 2, and the pause goes from 5 to 10 s.
      const int inARow = before == failedRemoteLookups_.end() ? 1 : before->second.inARow + 1;
      failedRemoteLookups_[key] = {std::chrono::steady_clock::now(), result, inARow};
    }
  }
  finish(remoteInfoRequests_, key, lookup, result);
}

void DeviceList::forgetConnectionInfo(const ZuviDevice& device) {
  for (bool devMode : {false, true}) {
    const InfoKey key{device.uuid, devMode};
    deviceConnectionInfos.erase(key);
    gatherings_.erase(key);
    remoteInfoRequests_.erase(key);
    failedGatherings_.erase(key);
    // This also ends the row of failures, so the next failure starts again at the shortest pause.
    failedRemoteLookups_.erase(key);
  }
  // Erasing the entries does not stop a running lookup; the raised count is what keeps its answer
  // out of the caches.
  ++forgetCounts_[device.uuid];
}

void DeviceList::clearFirmwareConfigCache() { service().clearFirmwareConfigCache(); }

void DeviceList::dispose() {
  deviceConListeners_.clear();
  // Work held elsewhere outlives its session, so it is told before the sessions are cleared.
  for (const auto& [uuid, session] : sessions_) session.work->deviceLeft();
  sessions_.clear();
  deviceList_.clear();
  // An empty list, not the missing value that stands for no report yet.
  devices.set(std::vector<ZuviDevice>{});
  hasUnsavedChanges.set(std::set<zuvi::u128>{});
  clearFirmwareConfigCache();
  deviceConnectionInfos.clear();
  // Lookups still running answer their callers, but are no longer joined and
  // their answers no longer cached.
  gatherings_.clear();
  remoteInfoRequests_.clear();
  failedGatherings_.clear();
  failedRemoteLookups_.clear();
  // Raised along with clearing the counts, since without it a lookup begun at count 0 would find
  // its stamp unchanged and cache its answer.
  ++cacheEpoch_;
  forgetCounts_.clear();
  initialized_ = false;
}
