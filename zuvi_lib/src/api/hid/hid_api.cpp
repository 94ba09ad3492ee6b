// Public operations of the HID transport that work on the whole registry.
#include <algorithm>
#include <cstdio>

#include "api/hid/hid_registry.hpp"
#include "zuvi/api/log.hpp"
#include "zuvi/runtime/worker_pool.hpp"

namespace zuvi::api::hid {

// Swapped under hidapi_mutex, so code that holds that mutex sees one backend throughout.
void set_hid_backend(std::shared_ptr<HidBackend> backend) {
  std::lock_guard lock(platform_hid::registry().hidapi_mutex);
  platform_hid::registry().backend = std::move(backend);
}

}  // namespace zuvi::api::hid

namespace zuvi::api::hid::hid_api {

using log::debug_log;
using platform_hid::registry;

// A failed start is only logged; the task completes the same way in both cases.
runtime::Task<void> init_app() {
  return runtime::spawn([] {
    if (auto started = platform_hid::init(); !started) {
      log::error_log("hid_api init failed: " + started.error().debug_string());
      return;
    }
    debug_log("hid_api init success");
  });
}

runtime::Task<bool> is_supported() { return runtime::Task<bool>::ready(true); }

// Replaces the whole filter list, so filters from an earlier call no longer apply. The returned
// uuid list is always empty; devices are obtained through get_device_list.
runtime::Task<HidResult<std::vector<u128>>> request_device(std::vector<VidPidFilter> filters) {
  return runtime::spawn([filters = std::move(filters)]() -> HidResult<std::vector<u128>> {
    // The line is built only when debug logging is on.
    if (log::debug_enabled()) {
      std::string line = "request_device vpid: [";
      for (std::size_t i = 0; i < filters.size(); ++i) {
        char buf[48];
        if (filters[i].second)
          std::snprintf(buf, sizeof buf, "(%u, Some(%u))", filters[i].first, *filters[i].second);
        else
          std::snprintf(buf, sizeof buf, "(%u, None)", filters[i].first);
        line += (i ? ", " : "") + std::string(buf);
      }
      debug_log(line + "]");
    }
    std::lock_guard lock(registry().vid_pid_mutex);
    registry().vid_pid_list = filters;
    return std::vector<u128>{};
  });
}

namespace {
// Returns a copy, so callers can walk the uuids and call listeners without holding
// device_list_mutex.
std::vector<u128> registered_uuids() {
  std::shared_lock lock(registry().device_list_mutex);
  return registry().device_list.uuids();
}
}  // namespace

runtime::Task<HidResult<std::vector<HidDevice>>> get_device_list() {
  return runtime::spawn([]() -> HidResult<std::vector<HidDevice>> {
    std::vector<HidDevice> devices;
    for (u128 uuid : registered_uuids()) devices.push_back(HidDevice{uuid});
    return devices;
  });
}

runtime::Task<HidResult<void>> sub_connection_changed(utility::SafeCallback2U128Bool listener) {
  return runtime::spawn([listener]() -> HidResult<void> {
    debug_log("sub_connection_changed called in hid_api");
    std::shared_ptr<platform_hid::ConnectionSubscriber> subscriber;
    {
      // Taking the devices and joining the listeners as one step: a device
      // that comes or goes meanwhile is told exactly once, after the replay.
      std::lock_guard events(registry().connection_events_mutex);
      subscriber = std::make_shared<platform_hid::ConnectionSubscriber>(listener, registered_uuids());
      registry().connection_listeners.push_back(subscriber);
    }
    // Runs after the events lock is released, so a slow listener doesn't block other changes.
    // Until it has run, other threads that deliver to this subscriber wait, because its
    // constructor made this thread the deliverer.
    subscriber->finish_replay();
    return {};
  });
}

// Tells the listener that every registered device is gone, then returns. If it has heard A arrive
// and B's arrival is still queued, it hears B connected, then A and B disconnected. Only the first
// matching subscription is removed, so a listener added twice stays subscribed once.
runtime::Task<HidResult<void>> unsub_connection_changed(utility::SafeCallback2U128Bool listener) {
  return runtime::spawn([listener]() -> HidResult<void> {
    std::shared_ptr<platform_hid::ConnectionSubscriber> leaving;
    std::vector<u128> present;
    {
      std::lock_guard events(registry().connection_events_mutex);
      // Read under the same lock as the removal, so no change can fall between the two.
      present = registered_uuids();
      auto& list = registry().connection_listeners;
      auto it = std::find_if(list.begin(), list.end(),
                             [&](const auto& entry) { return entry->listener() == listener; });
      if (it != list.end()) {
        leaving = *it;
        list.erase(it);
        // Behind whatever it has still to hear, so each goodbye follows its hello.
        for (u128 uuid : present) leaving->enqueue(uuid, false);
      }
    }
    if (leaving) {
      leaving->deliver_all();
    } else {
      // A listener that isn't subscribed is still told of each present device's loss, directly on
      // this worker.
      for (u128 uuid : present) listener.invoke_blocking(uuid, false);
    }
    return {};
  });
}

}  // namespace zuvi::api::hid::hid_api

namespace zuvi::api::hid::hid_api {

// Works on the caller's thread, not on a pool worker, and returns a task that is already complete.
// The listener gets the present interfaces as one set, not one call for each.
runtime::Task<HidResult<void>> sub_unopened_interfaces(SafeCallbackUnopened listener) {
  // The present set is queued under the lock, before any later change.
  std::lock_guard lock(registry().unopened_mutex);
  registry().unopened_listeners.push_back(listener);
  listener.call_nonblocking(registry().unopened);
  return runtime::Task<HidResult<void>>::ready();
}

}  // namespace zuvi::api::hid::hid_api
