#include "services/ui_thread/ui_thread.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "program_core/ui_test_support.hpp"
#include "zuvi/runtime/worker_pool.hpp"

namespace {

using program_test::processUntil;
using zuvi::runtime::Promise;

struct Bridge : ::testing::Test {
  int argc = 0;
  QCoreApplication app{argc, nullptr};
};

// Loads twice in a row, as a page does; records where each step ran.
UiFlow loadTwice(QObject* receiver, Promise<int> first, Promise<int> second, std::vector<int>& seen,
                 std::vector<bool>& onUiThread, bool& finished) {
  seen.push_back(co_await onUi(first.task(), receiver));
  onUiThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
  seen.push_back(co_await onUi(second.task(), receiver));
  onUiThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
  finished = true;
}

TEST_F(Bridge, AFlowContinuesOnTheUiThreadWithEachResult) {
  QObject receiver;
  Promise<int> first, second;
  std::vector<int> seen;
  std::vector<bool> onUiThread;
  bool finished = false;
  loadTwice(&receiver, first, second, seen, onUiThread, finished);
  std::thread([&] { first.set(1); }).join();  // completed by a library thread
  zuvi::runtime::post([second]() mutable { second.set(2); });
  EXPECT_TRUE(processUntil([&] { return finished; }));
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(onUiThread, (std::vector<bool>{true, true}));
}

TEST_F(Bridge, AnAlreadyCompletedTaskStillContinuesFromTheEventLoop) {
  QObject receiver;
  std::vector<int> seen;
  std::vector<bool> onUiThread;
  bool finished = false;
  Promise<int> first, second;
  first.set(7);
  second.set(8);
  loadTwice(&receiver, first, second, seen, onUiThread, finished);
  EXPECT_TRUE(seen.empty());  // never re-entered inside the caller
  EXPECT_TRUE(processUntil([&] { return finished; }));
  EXPECT_EQ(seen, (std::vector<int>{7, 8}));
}

// Says it goes from its own destructor, as a widget does: before QObject's
// destructor clears the pointers to it.
class SaysItGoesFirst : public QObject {
 public:
  ~SaysItGoesFirst() override { emit destroyed(this); }
};

// Counts the destruction of the flow's locals and sees whether the receiver
// was wholly gone by then.
struct Tracer {
  QPointer<QObject> receiver;
  int* destroyed;
  bool* receiverWhollyGone;
  ~Tracer() {
    ++*destroyed;
    *receiverWhollyGone = receiver.isNull();
  }
};

UiFlow waitWithLocal(QObject* receiver, Promise<int> task, bool& continued, int& destroyed, bool& receiverGone) {
  Tracer local{receiver, &destroyed, &receiverGone};
  co_await onUi(task.task(), receiver);
  continued = true;
}

TEST_F(Bridge, AFlowEndsWithItsReceiverWithoutWaitingForItsTask) {
  struct Case {
    const char* name;
    bool goneBeforeItWaits;  // else it goes while the flow waits
    bool answered;           // the task answers after the receiver is gone
  };
  const std::vector<Case> cases = {
      {"gone while it waits, never answered", false, false},
      {"gone while it waits, answered at once", false, true},
      {"gone before it waits, never answered", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int waitingBefore = waitingUiFlows();
    auto receiver = std::make_unique<SaysItGoesFirst>();
    QPointer<QObject> guard(receiver.get());
    if (c.goneBeforeItWaits) receiver.reset();
    Promise<int> task;
    bool continued = false;
    int destroyed = 0;
    bool receiverWhollyGone = false;
    waitWithLocal(guard.data(), task, continued, destroyed, receiverWhollyGone);
    receiver.reset();
    if (c.answered) task.set(1);
    // Its locals go with the receiver, before any answer, and find it gone.
    program_test::settle();
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(receiverWhollyGone);
    EXPECT_FALSE(continued);
    EXPECT_EQ(waitingUiFlows(), waitingBefore);
  }
}

// A child that starts a wait on its parent widget as it is torn down with
// it: the widget has said it goes already and never says so again.
class WaitsOnItsParent : public QObject {
 public:
  WaitsOnItsParent(QWidget* parent, Promise<int> task, bool& continued, int& destroyed, bool& receiverGone)
      : QObject(parent), receiver_(parent), task_(task), continued_(continued), destroyed_(destroyed),
        receiverGone_(receiverGone) {}
  ~WaitsOnItsParent() override { waitWithLocal(receiver_, task_, continued_, destroyed_, receiverGone_); }

 private:
  QWidget* receiver_;
  Promise<int> task_;
  bool& continued_;
  int& destroyed_;
  bool& receiverGone_;
};

TEST(BridgeWithWidgets, AFlowStartedAsItsReceiverIsTornDownNeverResumes) {
  int argc = 0;
  QApplication app(argc, nullptr);
  const int waitingBefore = waitingUiFlows();
  Promise<int> task;
  bool continued = false;
  int destroyed = 0;
  bool receiverWhollyGone = false;
  auto* widget = new QWidget;
  new WaitsOnItsParent(widget, task, continued, destroyed, receiverWhollyGone);
  delete widget;
  task.set(1);
  program_test::settle();
  EXPECT_FALSE(continued);
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(receiverWhollyGone);
  EXPECT_EQ(waitingUiFlows(), waitingBefore);
}

TEST_F(Bridge, CallbackHandlesAnswerFromTheUiThreadOrAtOnce) {
  std::atomic<bool> handledOnUi{false};
  auto onUiHandle = zuvi::api::utility::create_safe_callback_u128_bool(
      answerOnUi<zuvi::u128, bool>([&](zuvi::u128 uuid, bool connected) {
        handledOnUi = QThread::currentThread() == QCoreApplication::instance()->thread();
        return uuid == 5 && connected;
      }));
  // The library thread waits while the UI thread answers.
  auto answer = zuvi::runtime::spawn([&] { return onUiHandle.invoke_blocking(5, true); });
  EXPECT_TRUE(processUntil([&] { return answer.is_ready(); }));
  EXPECT_TRUE(answer.get());
  EXPECT_TRUE(handledOnUi);

  std::vector<std::string> printed;
  auto atOnce = zuvi::api::utility::create_safe_callback_str(
      answerAtOnce<std::string>([&](const std::string& line) { printed.push_back(line); }));
  // Answered without the UI thread running at all.
  EXPECT_TRUE(zuvi::runtime::spawn([&] { return atOnce.invoke_blocking("line"); }).get());
  EXPECT_TRUE(printed.empty());
  EXPECT_TRUE(processUntil([&] { return printed.size() == 1; }));
  EXPECT_EQ(printed.front(), "line");
}

TEST_F(Bridge, AThrowingHandlerIsPrintedAndNeverLeavesTheEventLoop) {
  auto onUiHandle = zuvi::api::utility::create_safe_callback_u128_bool(
      answerOnUi<zuvi::u128, bool>([](zuvi::u128, bool) -> bool { throw std::runtime_error("handler broke"); }));
  auto atOnceHandle = zuvi::api::utility::create_safe_callback_str(
      answerAtOnce<std::string>([](const std::string&) { throw 7; }));

  ::testing::internal::CaptureStdout();
  auto answer = zuvi::runtime::spawn([&] { return onUiHandle.invoke_blocking(5, true); });
  EXPECT_TRUE(processUntil([&] { return answer.is_ready(); }));
  EXPECT_FALSE(answer.get());  // answered false, not left waiting
  EXPECT_TRUE(zuvi::runtime::spawn([&] { return atOnceHandle.invoke_blocking("line"); }).get());
  program_test::settle();
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("Unhandled error in a UI callback: handler broke\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Unhandled error in a UI callback: unknown error\n"), std::string::npos) << printed;

  // The event loop still delivers.
  bool later = false;
  postToUi([&] { later = true; });
  EXPECT_TRUE(processUntil([&] { return later; }));
}

}  // namespace
