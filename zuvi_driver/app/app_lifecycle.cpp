/*
 * Disposes the device list at detach, if initialize() ran before.
 */
#include "app/app_lifecycle.hpp"

#include "services/device_list/device_list.hpp"
#include "services/log/log.hpp"

void AppLifecycleManager::initialize() { initialized_ = true; }

void AppLifecycleManager::detached() {
  // Still false after the fallback page, whose start-up skips DeviceList::init().
  if (!initialized_) return;
  logDebug("App is being detached, cleaning up DeviceList...");
  DeviceList::dispose();
}
