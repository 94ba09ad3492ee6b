#pragma once
// The library's worker pool. It grows by one thread whenever a job arrives
// and every worker is busy, so operations that wait (for a device reply, for
// a write) never hold up one another; idle workers leave after a while.
#include <functional>
#include <type_traits>
#include <utility>

#include "zuvi/runtime/task.hpp"

namespace zuvi::runtime {

// Runs `job` on a pool worker.
void post(std::function<void()> job);

// Runs `fn` on a pool worker and gives its result as a Task.
template <typename F, typename R = std::invoke_result_t<F>>
Task<R> spawn(F&& fn) {
  Promise<R> promise;
  Task<R> task = promise.task();
  post([promise, fn = std::forward<F>(fn)]() mutable {
    if constexpr (std::is_void_v<R>) {
      fn();
      promise.set();
    } else {
      promise.set(fn());
    }
  });
  return task;
}

}  // namespace zuvi::runtime
