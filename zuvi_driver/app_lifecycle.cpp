/*
 * Arranges once for the device list to be disposed of when the application is about to quit.
 */
#include "app_lifecycle.hpp"

#include <QCoreApplication>

#include "utilitys/print_line.hpp"
#include "widgets/welcome/device_list.hpp"

void AppLifecycleManager::initialize() {
  if (initialized_) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    printLine("Failed to add lifecycle observer: there is no application");
    return;
  }
  // Set only once an application exists, so a call made too early can be repeated.
  initialized_ = true;
  QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
    printLine("App is being detached, cleaning up DeviceList...");
    DeviceList::dispose();
  });
}
