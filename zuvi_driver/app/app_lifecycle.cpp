#include "app/app_lifecycle.hpp"

#include <QCoreApplication>

#include "services/device_list/device_list.hpp"
#include "services/log/log.hpp"

void AppLifecycleManager::initialize() {
  if (initialized_) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    logWarning("Failed to add lifecycle observer: there is no application");
    return;
  }
  initialized_ = true;
  QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
    logDebug("App is being detached, cleaning up DeviceList...");
    DeviceList::dispose();
  });
}
