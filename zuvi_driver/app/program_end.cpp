#include "app/program_end.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <vector>

#include "app/app_lifecycle.hpp"
#include "services/device_list/device_list.hpp"
#include "services/log/log.hpp"
#include "services/ui_thread/all_answered.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/runtime/task.hpp"

using zuvi::runtime::Task;

namespace {

// Answers once what is on its way to the devices has been answered: what
// closed screens give back, the writes of the page writers (givenBack) and
// the saves.
Task<void> writesOnTheirWay() {
  std::vector<Task<void>> onTheirWay;
  if (const auto& devices = DeviceList::devices.value())
    for (const auto& device : *devices) {
      onTheirWay.push_back(DeviceList::givenBack(device));
      if (const DeviceSession* session = DeviceList::session(device)) onTheirWay.push_back(session->saving);
    }
  return allAnswered(std::move(onTheirWay));
}

// Runs the event loop until `task` has completed or `limit` has passed;
// whether it completed.
bool runUntilAnswered(const Task<void>& task, std::chrono::milliseconds limit) {
  if (task.is_ready()) return true;
  QEventLoop loop;
  task.then([waiting = QPointer<QEventLoop>(&loop)] {
    postToUi([waiting] {
      if (waiting) waiting->quit();
    });
  });
  QTimer::singleShot(limit, &loop, &QEventLoop::quit);
  loop.exec();
  return task.is_ready();
}

}  // namespace

void endProgram(QWidget* window) {
  // Mostly gone already: a closed window deletes itself. Its screens hand on
  // the edits they hold as they go.
  delete window;
  // The flows that served it end in calls queued as it went.
  QCoreApplication::sendPostedEvents();
  // A device that never answers must not keep the program running unseen:
  // by the library's reply limit it has failed the write in flight, and
  // what still waits behind it is given up.
  if (!runUntilAnswered(writesOnTheirWay(), zuvi::api::zuvi_device::device::timing().reply_limit))
    logWarning("The program ends before its devices answered the writes on their way");
  // What is still looked up (a firmware description on its way) is no
  // longer wanted.
  endWaitingUiFlows();
  AppLifecycleManager::detached();
}
