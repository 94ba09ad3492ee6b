#pragma once
// The bridge between the device library and the UI thread.
//
// The library completes its operations and calls the program's callbacks on
// its own threads; every piece of program state lives on the UI thread. This
// file is the one road between the two:
//
// - `UiFlow` is the return type of a function that runs on the UI thread and
//   waits for library operations without ever blocking that thread;
// - `co_await onUi(task, receiver)` waits for a library `runtime::Task`, then
//   continues the flow on the UI thread with the task's result. When
//   `receiver` is destroyed first, the flow ends with it: it never continues,
//   and its local variables are destroyed as soon as the receiver is wholly
//   gone, whether the task ever answers or not. So what only serves a screen (a look-up, a poll, a
//   dialog's answer) stops when the screen goes, also when the program ends;
// - `answerOnUi` / `answerAtOnce` turn a UI-thread handler into the function
//   of a library callback handle (SafeCallback's async form).
//
// A page that loads, checks that it is still shown and loads again:
//
//   UiFlow DeviceOptions::load() {
//     const int generation = ++loadGeneration_;
//     auto bytes = co_await onUi(device_.get_optional_bytes(), this);
//     // Only reached while `this` still exists.
//     if (generation != loadGeneration_) co_return;  // a newer load runs
//     optionalBytes_ = bytes;
//     auto info = co_await onUi(device_.get_device_info(), this);
//     if (generation != loadGeneration_) co_return;
//     deviceInfo_ = info;
//     update();
//   }
//
// A flow starts at once, runs up to its first co_await and returns to its
// caller; the rest runs from the event loop. An error that escapes a flow or a
// callback handler is printed on standard output. Take arguments of a flow by value: a reference
// may be gone when the flow continues.
//
// GCC 12 destroys a capturing lambda twice when it is written inside a
// co_await expression (`co_await onUi(runtime::spawn([x] {...}), this)`), which
// over-releases what it captured. Name such a lambda in a variable first and
// pass the variable.
#include <QObject>
#include <QPointer>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "zuvi/api/utility/safe_callback.hpp"
#include "zuvi/runtime/task.hpp"

// Runs `call` on the UI thread, after what is already queued there, from any
// thread. False (and `call` dropped) when there is no application.
bool postToUi(std::function<void()> call);

// The flows waiting in onUi right now: for a library answer, or for their
// turn on the UI thread. A flow whose answer is still queued when the event
// loop stops for good is never resumed nor freed, so whatever ends the
// event loop waits for none to be left, or ends them.
int waitingUiFlows();

// Ends every flow still waiting, without its answer: their local variables go
// now, and answers still to come are dropped. For the program's end, once
// nothing is to be waited for any more.
void endWaitingUiFlows();

class UiFlow {
 public:
  struct promise_type {
    UiFlow get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
};

namespace ui_thread_detail {

// What an awaiting flow shares with the library thread that completes the
// task. Read and written on the UI thread only: the library thread only
// carries it over (and may be the last to hold it).
struct FlowWait {
  std::coroutine_handle<> flow;
  bool over = false;  // the flow took its answer, or ended with its receiver
  // A guarded flow ends with its receiver. The receiver is looked at again
  // when the answer comes: one that had said it goes before the flow
  // started waiting never says so again.
  bool guarded = false;
  QPointer<QObject> receiver;
  QMetaObject::Connection receiverGone;
};

template <typename Value>
struct Waiting : FlowWait {
  std::optional<Value> value;
};

// The flow waits from here on. A guarded flow ends when its receiver is
// destroyed before the answer comes (in a call queued as it goes, without
// its answer), or at once when it is gone already;
// the flow, and the awaiter in it, may thus be gone when this returns.
void startWaiting(std::shared_ptr<FlowWait> wait, std::coroutine_handle<> flow);
// The answer is here: true when the flow is to take it, false when it ended
// with its receiver (then, or now that it is found gone).
bool takeAnswer(FlowWait& wait);

}  // namespace ui_thread_detail

template <typename T>
class OnUi {
 public:
  using Value = typename zuvi::runtime::Task<T>::Value;

  OnUi(zuvi::runtime::Task<T> task, QObject* receiver, bool guarded)
      : task_(std::move(task)), waiting_(std::make_shared<ui_thread_detail::Waiting<Value>>()) {
    waiting_->guarded = guarded;
    waiting_->receiver = receiver;
  }

  bool await_ready() const noexcept { return false; }

  void await_suspend(std::coroutine_handle<> flow) {
    // Local copies: the flow may end in startWaiting, and this awaiter with it.
    const auto waiting = waiting_;
    auto continueOnUi = [waiting](Value value) {
      postToUi([waiting, value = std::move(value)]() mutable {
        if (!ui_thread_detail::takeAnswer(*waiting)) return;
        waiting->value = std::move(value);
        waiting->flow.resume();
      });
    };
    if constexpr (std::is_void_v<T>)
      task_.then([continueOnUi] { continueOnUi(Value{}); });
    else
      task_.then([continueOnUi](const Value& value) { continueOnUi(value); });
    ui_thread_detail::startWaiting(waiting, flow);
  }

  Value await_resume() { return std::move(*waiting_->value); }

 private:
  zuvi::runtime::Task<T> task_;
  std::shared_ptr<ui_thread_detail::Waiting<Value>> waiting_;
};

// Waits for `task` inside a UiFlow and continues on the UI thread with its
// result, unless `receiver` goes first (the flow then ends with it).
template <typename T>
OnUi<T> onUi(zuvi::runtime::Task<T> task, QObject* receiver) {
  return OnUi<T>(std::move(task), receiver, true);
}

// The same for process-wide code that has no receiver: always continues.
template <typename T>
OnUi<T> onUi(zuvi::runtime::Task<T> task) {
  return OnUi<T>(std::move(task), nullptr, false);
}

// Prints the error being handled, saying where it escaped; call it inside a
// catch block.
void printUnhandledError(const char* where) noexcept;

// The function of a callback handle whose calls are handled on the UI thread:
// the library's call is answered with the handler's result once the handler
// has run there. Use it where the library waits for the UI thread's answer.
// A handler that throws is printed and answers false: an error never leaves
// the event loop.
template <typename... Args, typename Handler>
auto answerOnUi(Handler handler) {
  return [handler = std::move(handler)](zuvi::runtime::Promise<bool> answer, Args... args) {
    if (!postToUi([handler, answer, args...]() mutable {
          bool result = false;
          try {
            result = handler(std::move(args)...);
          } catch (...) {
            printUnhandledError("a UI callback");
          }
          answer.set(result);
        }))
      answer.set(false);
  };
}

// The function of a callback handle that answers the library at once and
// handles the call on the UI thread afterwards, calls in the order they came.
// Use it where the library must not wait for the UI thread (it ignores the
// answer). A handler that throws is printed.
template <typename... Args, typename Handler>
auto answerAtOnce(Handler handler) {
  return [handler = std::move(handler)](zuvi::runtime::Promise<bool> answer, Args... args) {
    answer.set(true);
    postToUi([handler, args...]() mutable {
      try {
        handler(std::move(args)...);
      } catch (...) {
        printUnhandledError("a UI callback");
      }
    });
  };
}
