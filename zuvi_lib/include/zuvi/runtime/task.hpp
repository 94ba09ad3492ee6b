#pragma once
// The library's asynchronous operation type. An operation completes on a
// library thread (usually the device's reader thread, when the reply that
// finishes it arrives); its caller attaches continuations (each runs once, on
// the completing thread, or at once when the result is already there) or
// waits for the result, with or without a time limit.
//
// A Task is also a coroutine type: a function returning Task<T> may
// `co_await` other tasks and `co_return` its result. It starts at once on the
// calling thread and continues on whichever thread completes what it awaits.
// Take coroutine arguments by value: a reference may be gone when it resumes.
#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "zuvi/result.hpp"

namespace zuvi::runtime {

// Writes the library log line of an operation that ended with an exception.
void log_failed_job(const char* what) noexcept;

// The result an operation gives when it fails: absent, false, empty or zero;
// an error where the result type carries a text error.
template <typename T>
struct FailureResult {
  static T make(const std::string&) { return T{}; }
};
template <typename U, typename E>
struct FailureResult<Result<U, E>> {
  static Result<U, E> make(const std::string& why) {
    if constexpr (std::is_constructible_v<E, std::string>)
      return err(E(why));
    else
      return Result<U, E>(FailureResult<U>::make(why));
  }
};

namespace detail {
template <typename T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <typename T>
struct TaskState {
  std::mutex mutex;
  std::condition_variable done;
  std::optional<Stored<T>> value;
  std::vector<std::function<void(const Stored<T>&)>> continuations;
};

}  // namespace detail

// What an exception says: its what() text, or "unknown error".
inline std::string exception_text(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

template <typename T>
class Promise;

template <typename T>
class Task {
 public:
  using Value = detail::Stored<T>;
  struct promise_type;

  bool is_ready() const {
    std::lock_guard lock(state_->mutex);
    return state_->value.has_value();
  }

  // Blocks until the result is there.
  Value get() const {
    std::unique_lock lock(state_->mutex);
    state_->done.wait(lock, [&] { return state_->value.has_value(); });
    return *state_->value;
  }

  // Blocks at most `limit`; absent when the operation has not finished.
  std::optional<Value> wait_for(std::chrono::nanoseconds limit) const {
    std::unique_lock lock(state_->mutex);
    if (!state_->done.wait_for(lock, limit, [&] { return state_->value.has_value(); }))
      return std::nullopt;
    return *state_->value;
  }

  // Attaches a continuation. Every continuation attached runs once, in the
  // order attached, with the result: on the library thread that completes the
  // operation, or on this thread if it is already done.
  template <typename F>
  void then(F&& continuation) const {
    std::function<void(const Value&)> k;
    if constexpr (std::is_void_v<T>)
      k = [f = std::forward<F>(continuation)](const Value&) mutable { f(); };
    else
      k = std::forward<F>(continuation);
    std::unique_lock lock(state_->mutex);
    if (!state_->value) {
      state_->continuations.push_back(std::move(k));
      return;
    }
    lock.unlock();
    k(*state_->value);  // a set value never changes again
  }

  // A task that is already complete.
  template <typename... V>
  static Task ready(V&&... value) {
    Promise<T> promise;
    promise.set(std::forward<V>(value)...);
    return promise.task();
  }

  // `co_await task` inside a coroutine: the task's result.
  auto operator co_await() const {
    struct Awaiter {
      std::shared_ptr<detail::TaskState<T>> state;
      bool await_ready() const {
        std::lock_guard lock(state->mutex);
        return state->value.has_value();
      }
      // False (resume at once, on this thread) when the result came meanwhile.
      bool await_suspend(std::coroutine_handle<> waiting) {
        std::lock_guard lock(state->mutex);
        if (state->value) return false;
        state->continuations.push_back([waiting](const Value&) { waiting.resume(); });
        return true;
      }
      Value await_resume() const { return *state->value; }
    };
    return Awaiter{state_};
  }

 private:
  friend class Promise<T>;
  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::TaskState<T>> state_;
};

// The completing side of a Task. Setting twice keeps the first result.
template <typename T>
class Promise {
 public:
  Promise() : state_(std::make_shared<detail::TaskState<T>>()) {}

  Task<T> task() const { return Task<T>(state_); }

  template <typename... V>
  void set(V&&... value) {
    std::vector<std::function<void(const detail::Stored<T>&)>> continuations;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->value) return;
      if constexpr (std::is_void_v<T>)
        state_->value.emplace();
      else
        state_->value.emplace(std::forward<V>(value)...);
      continuations = std::move(state_->continuations);
    }
    // Waiters are woken once the lock is free, so none wakes only to block on it.
    state_->done.notify_all();
    for (auto& k : continuations) k(*state_->value);
  }

  // Completes with the failure result and logs why.
  void fail(const std::string& why) {
    log_failed_job(why.c_str());
    if constexpr (std::is_void_v<T>)
      set();
    else
      set(FailureResult<T>::make(why));
  }

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
};

namespace detail {
template <typename T>
struct PromiseBase {
  Promise<T> promise;
  Task<T> get_return_object() { return promise.task(); }
  std::suspend_never initial_suspend() noexcept { return {}; }
  std::suspend_never final_suspend() noexcept { return {}; }
  // An operation that throws completes with its failure result.
  void unhandled_exception() noexcept { promise.fail(exception_text(std::current_exception())); }
};
template <typename T>
struct ValuePromise : PromiseBase<T> {
  void return_value(T value) { this->promise.set(std::move(value)); }
};
template <>
struct ValuePromise<void> : PromiseBase<void> {
  void return_void() { this->promise.set(); }
};
}  // namespace detail

template <typename T>
struct Task<T>::promise_type : detail::ValuePromise<T> {};

}  // namespace zuvi::runtime
