#pragma once
// The library's worker pool, for jobs that may block (host services, program
// callbacks, time-outs). It grows by one thread whenever a job arrives that
// no idle or finishing worker will take, so jobs that wait never hold up one
// another; idle workers leave after a while. Device requests do not pass
// through it: they run on their caller's thread and complete on the device's
// reader thread.
#include <functional>
#include <type_traits>
#include <utility>

#include "zuvi/runtime/task.hpp"

namespace zuvi::runtime {

// Runs `job` on a pool worker.
void post(std::function<void()> job);

// Runs `job` here; what it throws is logged, not passed on.
void run_logged(const std::function<void()>& job) noexcept;

// Runs `fn` on a pool worker and gives its result as a Task. A job that
// throws completes the task with its failure result and a log line.
template <typename F, typename R = std::invoke_result_t<F>>
Task<R> spawn(F&& fn) {
  Promise<R> promise;
  Task<R> task = promise.task();
  post([promise, fn = std::forward<F>(fn)]() mutable {
    try {
      if constexpr (std::is_void_v<R>) {
        fn();
        promise.set();
      } else {
        promise.set(fn());
      }
    } catch (...) {
      promise.fail(exception_text(std::current_exception()));
    }
  });
  return task;
}

}  // namespace zuvi::runtime
