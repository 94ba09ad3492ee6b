#pragma once
// Running the program's UI-thread code in a test: waiting for its tasks and
// flows through the event loop, and keeping its settings in a fresh folder.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <functional>
#include <stdexcept>

#include "zuvi/runtime/task.hpp"

namespace program_test {

// Runs the event loop until `done` holds or the limit passes; whether it held.
inline bool processUntil(const std::function<bool()>& done, int limitMs = 5000) {
  QDeadlineTimer deadline(limitMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Runs the event loop while the task is pending; its result. A task still
// pending after the limit fails the test by throwing.
template <typename T>
typename zuvi::runtime::Task<T>::Value await(const zuvi::runtime::Task<T>& task, int limitMs = 5000) {
  if (!processUntil([&] { return task.is_ready(); }, limitMs))
    throw std::runtime_error("the task did not complete in time");
  return task.get();
}

// Runs the queued UI-thread work (posted calls, deferred rebuilds).
inline void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Points the preference store at an empty folder of its own. Make it before
// the store is first used.
class IsolatedSettings {
 public:
  IsolatedSettings() { qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8()); }
  QString path() const { return dir_.path(); }
  QString file() const { return dir_.path() + "/Zuvi/zuvi_driver.conf"; }

 private:
  QTemporaryDir dir_;
};

}  // namespace program_test
