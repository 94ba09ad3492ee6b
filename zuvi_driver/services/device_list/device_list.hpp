#pragma once
// The program's registry of connected devices. The program never enumerates:
// the library reports each appearance and loss through one callback, which
// reaches onDeviceConnectonChanged on the UI thread. The registry keeps the
// ordered device list and publishes a fresh copy in `devices`, calls the
// per-device connection listeners, keeps the set of devices with unsaved
// edits, the session of each device and caches each device's connection
// information. What is on its way to a device is its session's work
// (DeviceWork).
//
// Static members only; UI thread only.
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "services/device_list/device_session.hpp"
#include "services/firmware/connection_info_service.hpp"
#include "services/state/state_data.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/utility/safe_callback.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/runtime/task.hpp"
#include "zuvi/u128.hpp"

class DeviceList {
 public:
  using ZuviDevice = zuvi::api::zuvi_device::ZuviDevice;
  using ConnectionListener = std::function<void(ZuviDevice device, bool connected)>;
  // A listener is registered and removed by its handle: the same handle is
  // kept once per device.
  using ConnectionListenerHandle = std::shared_ptr<ConnectionListener>;
  // (device uuid, developer mode when asked).
  using InfoKey = std::pair<zuvi::u128, bool>;

  // The connected devices in order of appearance; no value until the first
  // connection change.
  static StateData<std::vector<ZuviDevice>> devices;
  // Devices with edits not yet stored permanently. Writers change the set in
  // place and notify.
  static StateData<std::set<zuvi::u128>> hasUnsavedChanges;
  static std::map<InfoKey, DeviceConnectionInfo> deviceConnectionInfos;

  // The session of a listed device, made on first use; it ends once the
  // listeners have heard of the device's leaving. None for a device the list
  // does not hold.
  static DeviceSession* session(const ZuviDevice& device);
  // Everything on its way to `device`, its saves and its profile: its
  // session's, or one that goes nowhere for a device not listed.
  static std::shared_ptr<DeviceWork> work(const ZuviDevice& device);

  // Whether `device` is connected (in the device list).
  static bool listed(const ZuviDevice& device);

  // Subscribes to the library's connection changes, once per run.
  static zuvi::runtime::Task<void> init();
  static bool initialized() { return initialized_; }

  // The library's connection callback, on the UI thread.
  static bool onDeviceConnectonChanged(zuvi::u128 uuid, bool connected);

  // 32 lower-case hex digits grouped 8-4-4-4-12.
  static QString formatUuid(zuvi::u128 uuid);

  static void addDeviceConnectionListener(const ZuviDevice& device, ConnectionListenerHandle listener);
  static void removeDeviceConnectionListener(const ZuviDevice& device,
                                             const ConnectionListenerHandle& listener);

  // Cached per (uuid, developer mode); gathered by the connection-info
  // service otherwise, one gathering per key at a time (a device must not
  // be probed twice at once). A failed gathering answers
  // defaultConnectionInfo (marked `fallback`) and is not cached; for
  // `failureMemory` it is answered again without asking, so a quiet device
  // is not asked on every card build, and a later call asks again.
  static zuvi::runtime::Task<DeviceConnectionInfo> getConnectionInfo(ZuviDevice device);
  // Shorter than a device card's retry pause, so each retry asks anew.
  static inline std::chrono::milliseconds failureMemory{1500};
  // Asks the device for its product id: device I/O, so never on the UI thread.
  static DeviceConnectionInfo defaultConnectionInfo(const ZuviDevice& device);
  // `info` enriched with the firmware server's facts; concurrent calls for
  // one key share one lookup. A failed lookup answers `info` as it is,
  // marked `remoteFailed`, and is remembered: calls answer so without asking
  // for a pause that starts at `firstRemoteRetry` and doubles with each
  // failure in a row up to `longestRemoteRetry`, so that a server out of
  // reach is asked seldom. A lookup that succeeds ends the row.
  static zuvi::runtime::Task<DeviceConnectionInfo> loadRemoteFirmwareInfo(ZuviDevice device,
                                                                           DeviceConnectionInfo info);
  static inline std::chrono::milliseconds firstRemoteRetry{5000};
  static inline std::chrono::milliseconds longestRemoteRetry{60000};
  // How long the remote lookup of `device` is still answered from its last
  // failure; zero when a call would ask the server.
  static std::chrono::milliseconds untilRemoteRetry(const ZuviDevice& device);
  // How long a remote lookup that failed `inARow` times in a row is
  // remembered.
  static std::chrono::milliseconds remoteRetryPause(int inARow);
  // Forgets the device's cached connection information (in both developer
  // modes) and what the lookups under way will answer: they still answer
  // their callers, but are neither cached nor joined by later calls. For a
  // device whose answer has changed (it was unlocked).
  static void forgetConnectionInfo(const ZuviDevice& device);

  // Empties the firmware service's cache of firmware configuration files
  // (a change of the firmware channel makes them stale).
  static void clearFirmwareConfigCache();

  // Forgets devices, listeners, unsaved marks and cached information; the
  // library subscription stays.
  static void dispose();

  // The firmware service's connection-info part (HidConnectionInfoService
  // until the firmware-upgrade subsystem installs its own).
  static void setConnectionInfoService(std::shared_ptr<ConnectionInfoService> service);

 private:
  static const zuvi::api::utility::SafeCallback2U128Bool& connectionCallback();
  static ConnectionInfoService& service();
  static void callListeners(const ZuviDevice& device, bool connected);
  static void forget(zuvi::u128 uuid);
  // One lookup and the callers waiting for it.
  struct JoinedLookup {
    std::vector<zuvi::runtime::Promise<DeviceConnectionInfo>> callers;
  };
  using JoinedLookups = std::map<InfoKey, std::shared_ptr<JoinedLookup>>;
  // The lookup of `key` in `lookups`, joined by `answer`; true when the
  // caller has to start it.
  static bool join(JoinedLookups& lookups, const InfoKey& key, zuvi::runtime::Promise<DeviceConnectionInfo> answer,
                   std::shared_ptr<JoinedLookup>& lookup);
  // Hands `result` to the lookup's callers and lets later calls start anew.
  static void finish(JoinedLookups& lookups, const InfoKey& key, const std::shared_ptr<JoinedLookup>& lookup,
                     const DeviceConnectionInfo& result);
  static UiFlow gatherConnectionInfo(ZuviDevice device, InfoKey key, std::shared_ptr<JoinedLookup> lookup);
  static UiFlow lookUpRemoteInfo(InfoKey key, DeviceConnectionInfo info, std::shared_ptr<JoinedLookup> lookup);

  // A failed gathering or remote lookup of a key: when, the answer given,
  // and how many lookups of the key failed in a row.
  struct Failure {
    std::chrono::steady_clock::time_point at;
    DeviceConnectionInfo answered;
    int inARow = 1;
  };
  // The failure of `key` while it is remembered (for `memory`).
  static const Failure* recentFailure(const std::map<InfoKey, Failure>& failures, const InfoKey& key,
                                      std::chrono::milliseconds memory);
  static const Failure* recentRemoteFailure(const InfoKey& key);

  // Taken when a lookup starts: its answer is cached only when the stamp is
  // unchanged when it arrives.
  struct CacheStamp {
    int epoch;
    int forgets;
    bool operator==(const CacheStamp&) const = default;
  };
  static CacheStamp cacheStamp(zuvi::u128 uuid);

  static inline bool initialized_ = false;
  static std::vector<ZuviDevice> deviceList_;
  static std::map<zuvi::u128, std::vector<ConnectionListenerHandle>> deviceConListeners_;
  static std::map<zuvi::u128, DeviceSession> sessions_;
  // The lookups that later calls of a key join.
  static inline JoinedLookups gatherings_;
  static JoinedLookups remoteInfoRequests_;
  static inline std::map<InfoKey, Failure> failedGatherings_;
  static inline std::map<InfoKey, Failure> failedRemoteLookups_;
  // Raised by dispose, and per device by each of its losses and forgets: an
  // answer that arrives after one of them is handed to its caller but not
  // cached, so no gone device is left with an entry and no stale answer
  // comes back. Other devices' answers are still kept.
  static inline int cacheEpoch_ = 0;
  static inline std::map<zuvi::u128, int> forgetCounts_;
};
