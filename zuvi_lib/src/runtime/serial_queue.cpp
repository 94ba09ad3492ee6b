#include "zuvi/runtime/serial_queue.hpp"

#include <system_error>
#include <thread>

namespace zuvi::runtime {

bool SerialQueue::post(std::function<void()> job) {
  std::unique_lock lock(mutex_);
  if (capacity_ > 0 && jobs_.size() >= capacity_) {
    ++dropped_;
    return false;
  }
  if (!started_) {
    try {
      // Queues live for the whole process (they are process-wide statics that
      // are never destroyed), so the thread may keep `this`.
      std::thread([this] { run(); }).detach();
      started_ = true;
    } catch (const std::system_error&) {
      ++dropped_;
      return false;
    }
  }
  jobs_.push_back(std::move(job));
  lock.unlock();
  wake_.notify_one();
  return true;
}

std::size_t SerialQueue::take_dropped() {
  std::lock_guard lock(mutex_);
  std::size_t dropped = dropped_;
  dropped_ = 0;
  return dropped;
}

void SerialQueue::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return !jobs_.empty(); });
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace zuvi::runtime
