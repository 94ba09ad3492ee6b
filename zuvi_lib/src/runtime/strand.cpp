/*
 * Runs posted jobs one at a time and in order on the worker pool. running_, guarded by the mutex,
 * is true from the post that schedules a run until that run finds the queue empty, so two runs
 * never overlap.
 */
#include "zuvi/runtime/strand.hpp"

#include "zuvi/runtime/worker_pool.hpp"

namespace zuvi::runtime {

void Strand::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    if (running_) return;
    running_ = true;
  }
  // The captured pointer keeps the strand alive until the run ends.
  runtime::post([self = shared_from_this()] { self->run(); });
}

Task<void> Strand::drained() {
  Promise<void> promise;
  {
    std::lock_guard lock(mutex_);
    if (running_) {
      drain_waiters_.push_back(promise);
      return promise.task();
    }
  }
  promise.set();
  return promise.task();
}

void Strand::run() {
  std::unique_lock lock(mutex_);
  while (!jobs_.empty()) {
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    // Unlocked during the job, so that a job can post to its own strand.
    lock.unlock();
    run_logged(job);
    lock.lock();
  }
  running_ = false;
  auto waiters = std::move(drain_waiters_);
  drain_waiters_.clear();
  lock.unlock();
  for (auto& waiter : waiters) waiter.set();
}

}  // namespace zuvi::runtime
