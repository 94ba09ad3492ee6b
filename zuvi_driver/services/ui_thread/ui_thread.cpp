#include "services/ui_thread/ui_thread.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <atomic>
#include <cstddef>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "services/log/log.hpp"

#ifdef ZUVI_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>

// Part of the sanitizer's run-time, declared by none of its headers.
extern "C" void AnnotateIgnoreWritesBegin(const char* file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char* file, int line);
#endif

namespace {

// A call hands over to the UI thread through Qt's event queue, whose locks
// ThreadSanitizer cannot see in a Qt built without it: without being told, it
// would take everything a call carries over as a race. So the thread that posts
// a call releases the call's address once the call is complete, and the UI
// thread acquires that address before it reads the call, to run or to drop it.
// The event's header is written by Qt, unseen, and read by the application's
// event filters before the call is taken over; so its allocation must not
// count as a write of the posting thread either.
#ifdef ZUVI_THREAD_SANITIZER
void* allocateUnwritten(std::size_t size) {
  AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
  void* memory = ::operator new(size);
  AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
  return memory;
}
void handedOver(void* call) { __tsan_release(call); }
void takenOver(void* call) { __tsan_acquire(call); }
#else
void* allocateUnwritten(std::size_t size) { return ::operator new(size); }
void handedOver(void*) {}
void takenOver(void*) {}
#endif

// One call on its way to the UI thread.
class UiCall final : public QEvent {
 public:
  static Type kind() {
    static const auto registered = Type(registerEventType());
    return registered;
  }

  static void* operator new(std::size_t size) { return allocateUnwritten(size); }

  explicit UiCall(std::function<void()> call) : QEvent(kind()), call_(std::move(call)) {}
  // Also reached for a call the event loop never ran, when the program ends.
  ~UiCall() override { takenOver(this); }

  void run() { call_(); }

 private:
  std::function<void()> call_;
};

// The object whose posted calls run on the UI thread.
class UiDispatcher final : public QObject {
 public:
  bool event(QEvent* event) override {
    takenOver(event);  // before its type is read
    if (event->type() != UiCall::kind()) return QObject::event(event);
    static_cast<UiCall*>(event)->run();
    return true;
  }
};

// Never deleted, so a library thread can post to it at any moment, also while
// the program ends.
QObject* uiDispatcher() {
  static QObject* dispatcher = [] {
    auto* object = new UiDispatcher;
    object->moveToThread(QCoreApplication::instance()->thread());
    return object;
  }();
  return dispatcher;
}

std::atomic<int> waitingFlows{0};

}  // namespace

int waitingUiFlows() { return waitingFlows.load(); }

namespace {

// The waits no answer has ended yet, on the UI thread. Each is kept by its
// flow, which lives as long as it waits.
std::unordered_set<ui_thread_detail::FlowWait*>& unanswered() {
  static std::unordered_set<ui_thread_detail::FlowWait*> waits;
  return waits;
}

// The answer of `wait` is taken or refused from now on, and its receiver left
// alone. Here, on the UI thread: the wait itself may be freed on the library
// thread that answers last.
void closeWait(ui_thread_detail::FlowWait& wait) {
  wait.over = true;
  unanswered().erase(&wait);
  QObject::disconnect(wait.receiverGone);
  wait.receiverGone = {};
}

// Ends the flow where it waits: its local variables go now.
void endFlow(ui_thread_detail::FlowWait& wait) {
  if (wait.over) return;
  closeWait(wait);
  --waitingFlows;
  std::exchange(wait.flow, {}).destroy();
}

// Ends the flow of a receiver being destroyed, once it is gone. A widget
// says it goes from its own destructor, after those of the classes built on
// it and before its pointers are cleared: a local that looks at the receiver
// as it goes (a QPointer to the page) would find half an object.
void endFlowOfGoneReceiver(const std::shared_ptr<ui_thread_detail::FlowWait>& wait) {
  if (wait->over) return;
  closeWait(*wait);
  const auto end = [wait] {
    --waitingFlows;
    std::exchange(wait->flow, {}).destroy();
  };
  if (!postToUi(end)) end();
}

}  // namespace

void ui_thread_detail::startWaiting(std::shared_ptr<FlowWait> wait, std::coroutine_handle<> flow) {
  ++waitingFlows;
  wait->flow = flow;
  unanswered().insert(wait.get());
  if (!wait->guarded) return;
  QObject* const receiver = wait->receiver.data();
  if (!receiver) {
    endFlow(*wait);
    return;
  }
  // Weak: a receiver that lives on does not keep a wait whose answer never
  // comes.
  wait->receiverGone = QObject::connect(receiver, &QObject::destroyed, [weak = std::weak_ptr<FlowWait>(wait)] {
    if (const auto gone = weak.lock()) endFlowOfGoneReceiver(gone);
  });
}

bool ui_thread_detail::takeAnswer(FlowWait& wait) {
  if (wait.over) return false;
  if (wait.guarded && !wait.receiver) {
    endFlow(wait);
    return false;
  }
  closeWait(wait);
  --waitingFlows;
  return true;
}

void endWaitingUiFlows() {
  // First the flows of receivers already gone, whose ends are queued.
  QCoreApplication::sendPostedEvents();
  // Every answer is refused before any flow goes: one given as a flow's
  // locals go brings no other flow back to life. A flow's locals may start
  // another, which goes in the next round.
  while (!unanswered().empty()) {
    std::vector<std::coroutine_handle<>> ending;
    for (ui_thread_detail::FlowWait* wait : std::vector(unanswered().begin(), unanswered().end())) {
      closeWait(*wait);
      --waitingFlows;
      ending.push_back(std::exchange(wait->flow, {}));
    }
    for (const std::coroutine_handle<> flow : ending) flow.destroy();
  }
  // The ends queued as receivers went meanwhile.
  QCoreApplication::sendPostedEvents();
}

bool postToUi(std::function<void()> call) {
  if (!QCoreApplication::instance()) return false;
  auto* posted = new UiCall(std::move(call));
  handedOver(posted);
  QCoreApplication::postEvent(uiDispatcher(), posted);
  return true;
}

void printUnhandledError(const char* where) noexcept {
  std::string what = "unknown error";
  try {
    throw;
  } catch (const std::exception& error) {
    what = error.what();
  } catch (...) {
  }
  logError("Unhandled error in " + std::string(where) + ": " + what);
}

void UiFlow::promise_type::unhandled_exception() noexcept { printUnhandledError("a UI flow"); }
