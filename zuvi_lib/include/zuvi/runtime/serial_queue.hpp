#pragma once
// Runs jobs one after another, in the order they were posted, on one thread
// of its own (started with the first job). A queue with a capacity drops
// jobs posted while it is full and counts them.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace zuvi::runtime {

class SerialQueue {
 public:
  explicit SerialQueue(std::size_t capacity = 0) : capacity_(capacity) {}
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  // False when the job was dropped (queue full, or no thread to run it).
  bool post(std::function<void()> job);
  // Jobs dropped since the last call.
  std::size_t take_dropped();

 private:
  void run();

  const std::size_t capacity_;  // 0: unbounded
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::size_t dropped_ = 0;
  bool started_ = false;
};

}  // namespace zuvi::runtime
