#include "app/program_end.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/app_lifecycle.hpp"
#include "app/ending_window.hpp"
#include "l10n/l10n_wrap.hpp"
#include "services/device_list/device_list.hpp"
#include "services/log/log.hpp"
#include "services/ui_thread/all_answered.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/runtime/task.hpp"

using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::runtime::Task;
using Clock = std::chrono::steady_clock;

namespace {

// How often the wait looks at the devices, how long it waits before it shows
// its window (a write answered at once shows none), and how long the window
// says what was not written before it goes.
constexpr std::chrono::milliseconds kLookEvery{100};
constexpr std::chrono::milliseconds kShowAfter{300};
constexpr std::chrono::milliseconds kNotWrittenShownFor{4000};

// A device with writes on their way as the window went.
struct DeviceWait {
  ZuviDevice device;
  std::shared_ptr<DeviceWork> work;
  QString name;
  // The device's work and its saves, as asked until the window went.
  Task<void> asked;
  std::uint64_t replies = 0;
  Clock::time_point lastAnswer;
  // What it had left to write when it last answered.
  int leftAtLastAnswer = 0;
  // Set once the device stopped answering: the changes it did not take.
  std::optional<int> notWritten;

  bool over() const { return asked.is_ready() || notWritten; }
};

std::vector<DeviceWait> devicesWithWritesOnTheirWay(const AppL10n& texts) {
  std::vector<DeviceWait> waits;
  const auto& devices = DeviceList::devices.value();
  if (!devices) return waits;
  const Clock::time_point now = Clock::now();
  for (const auto& device : *devices) {
    const DeviceSession* session = DeviceList::session(device);
    if (!session) continue;
    DeviceWork& work = *session->work;
    auto asked = allAnswered({work.earlierWorkDone(), work.savesAnswered()});
    if (asked.is_ready()) continue;
    const QString name = session->name.isEmpty() ? texts.device() : session->name;
    waits.push_back({device, session->work, name, std::move(asked), device.replies_received(), now,
                     std::max(1, work.changesLeft()), std::nullopt});
  }
  return waits;
}

// Takes in what each device did since it was last looked at: a device that
// answered nothing for the library's reply limit has stopped answering, and
// what it still had to write is given up. The lines that tell it; whether
// every wait is over.
bool lookAt(std::vector<DeviceWait>& waits, const AppL10n& texts, QStringList& lines) {
  const Clock::time_point now = Clock::now();
  const auto limit = zuvi::api::zuvi_device::device::timing().reply_limit;
  bool allOver = true;
  lines.clear();
  for (DeviceWait& wait : waits) {
    if (!wait.over()) {
      const std::uint64_t replies = wait.device.replies_received();
      if (replies != wait.replies) {
        wait.replies = replies;
        wait.lastAnswer = now;
        wait.leftAtLastAnswer = std::max(1, wait.work->changesLeft());
      } else if (now - wait.lastAnswer >= limit) {
        wait.notWritten = wait.leftAtLastAnswer;
      }
    }
    if (wait.notWritten) {
      lines << texts.end_writes_not_answered(QString::number(*wait.notWritten), wait.name);
    } else if (!wait.asked.is_ready()) {
      allOver = false;
      lines << texts.end_writes_left(QString::number(std::max(1, wait.work->changesLeft())), wait.name);
    }
  }
  return allOver;
}

// Runs the event loop until `over` answers true, asked every kLookEvery and
// whenever `wake` answers.
void runUntil(const std::function<bool()>& over, const std::vector<Task<void>>& wake) {
  if (over()) return;
  QEventLoop loop;
  const auto look = [&loop, &over] {
    if (over()) loop.quit();
  };
  QTimer every;
  QObject::connect(&every, &QTimer::timeout, &loop, look);
  every.start(kLookEvery);
  // The loop goes before `look` does: a call that finds it gone does nothing.
  for (const auto& task : wake)
    task.then([waiting = QPointer<QEventLoop>(&loop), look] {
      postToUi([waiting, look] {
        if (waiting) look();
      });
    });
  loop.exec();
}

void runFor(std::chrono::milliseconds duration) {
  QEventLoop loop;
  QTimer::singleShot(duration, &loop, &QEventLoop::quit);
  loop.exec();
}

// Waits until every device has answered what was asked of it as the window
// went, for as long as each keeps answering: one that answers nothing for
// the library's reply limit is given up. Past a moment a small window shows
// what is left, and at the end what was not written.
void finishWritesOnTheirWay(const AppL10n& texts) {
  std::vector<DeviceWait> waits = devicesWithWritesOnTheirWay(texts);
  if (waits.empty()) return;
  std::optional<EndingWindow> window;
  const Clock::time_point start = Clock::now();
  QStringList lines;
  const auto over = [&] {
    const bool allOver = lookAt(waits, texts, lines);
    if (allOver) return true;
    if (!window && Clock::now() - start >= kShowAfter) window.emplace();
    if (window) window->show(lines, /*done=*/false);
    return false;
  };
  std::vector<Task<void>> answers;
  for (const DeviceWait& wait : waits) answers.push_back(wait.asked);
  // No limit of its own: each device ends its wait, by its answers or by
  // the reply limit.
  runUntil(over, answers);
  if (std::none_of(waits.begin(), waits.end(), [](const DeviceWait& w) { return w.notWritten.has_value(); })) return;
  logWarning("The program ends before its devices answered the writes on their way");
  if (!window) window.emplace();
  window->show(lines, /*done=*/true);
  runFor(kNotWrittenShownFor);
}

}  // namespace

void endProgram(QWidget* window) {
  // The program's language outlives the window (ProgramLanguage).
  const AppL10n texts = AppL10n::of();
  // Mostly gone already: a closed window deletes itself. Its screens hand on
  // the edits they hold as they go.
  delete window;
  // The flows that served it end in calls queued as it went.
  QCoreApplication::sendPostedEvents();
  finishWritesOnTheirWay(texts);
  // What is still looked up (a firmware description on its way) is no
  // longer wanted.
  endWaitingUiFlows();
  AppLifecycleManager::detached();
}
