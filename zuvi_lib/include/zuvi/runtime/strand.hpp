#pragma once
// Runs jobs one at a time, in the order they were posted, on pool workers and
// never on the posting thread: for calls into the program (progress, data
// sinks) that must not hold up the thread driving a transfer.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "zuvi/runtime/task.hpp"

namespace zuvi::runtime {

class Strand : public std::enable_shared_from_this<Strand> {
 public:
  static std::shared_ptr<Strand> create() { return std::shared_ptr<Strand>(new Strand()); }

  void post(std::function<void()> job);
  // Completes once every job posted so far has run.
  Task<void> drained();

 private:
  Strand() = default;
  void run();

  std::mutex mutex_;
  std::deque<std::function<void()>> jobs_;
  bool running_ = false;
  std::vector<Promise<void>> drain_waiters_;
};

}  // namespace zuvi::runtime
