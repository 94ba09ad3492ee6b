#include "services/ui_thread/ui_thread.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <string>

#include "services/log/print_line.hpp"

namespace {

// The object whose queued calls run on the UI thread. Never deleted, so a
// library thread can post to it at any moment, also while the program ends.
QObject* uiDispatcher() {
  static QObject* dispatcher = [] {
    auto* object = new QObject;
    object->moveToThread(QCoreApplication::instance()->thread());
    return object;
  }();
  return dispatcher;
}

std::atomic<int> waitingFlows{0};

}  // namespace

int waitingUiFlows() { return waitingFlows.load(); }

void ui_thread_detail::flowWaits() { ++waitingFlows; }
void ui_thread_detail::flowContinues() { --waitingFlows; }

bool postToUi(std::function<void()> call) {
  if (!QCoreApplication::instance()) return false;
  return QMetaObject::invokeMethod(uiDispatcher(), std::move(call), Qt::QueuedConnection);
}

void printUnhandledError(const char* where) noexcept {
  std::string what = "unknown error";
  try {
    throw;
  } catch (const std::exception& error) {
    what = error.what();
  } catch (...) {
  }
  printLine("Unhandled error in " + std::string(where) + ": " + what);
}

void UiFlow::promise_type::unhandled_exception() noexcept { printUnhandledError("a UI flow"); }
