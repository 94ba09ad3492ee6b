#pragma once
// The library's asynchronous operation type. An operation runs to completion
// on a library thread; its caller either attaches one continuation (which runs
// on the completing library thread, or at once when the result is already
// there) or waits for the result, with or without a time limit.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace zuvi::runtime {

namespace detail {
template <typename T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <typename T>
struct TaskState {
  std::mutex mutex;
  std::condition_variable done;
  std::optional<Stored<T>> value;
  std::function<void(const Stored<T>&)> continuation;
};
}  // namespace detail

template <typename T>
class Promise;

template <typename T>
class Task {
 public:
  using Value = detail::Stored<T>;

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

  // Attaches the one continuation. It receives the result on the library
  // thread that completes the operation (or on this thread if already done).
  template <typename F>
  void then(F&& continuation) const {
    std::function<void(const Value&)> k;
    if constexpr (std::is_void_v<T>)
      k = [f = std::forward<F>(continuation)](const Value&) mutable { f(); };
    else
      k = std::forward<F>(continuation);
    std::unique_lock lock(state_->mutex);
    if (state_->value) {
      Value copy = *state_->value;
      lock.unlock();
      k(copy);
      return;
    }
    state_->continuation = std::move(k);
  }

  // A task that is already complete.
  template <typename... V>
  static Task ready(V&&... value) {
    Promise<T> promise;
    promise.set(std::forward<V>(value)...);
    return promise.task();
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
    std::function<void(const detail::Stored<T>&)> k;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->value) return;
      if constexpr (std::is_void_v<T>)
        state_->value.emplace();
      else
        state_->value.emplace(std::forward<V>(value)...);
      k = std::move(state_->continuation);
      state_->done.notify_all();
    }
    if (k) k(*state_->value);
  }

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
};

}  // namespace zuvi::runtime
