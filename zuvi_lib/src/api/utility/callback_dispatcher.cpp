// The one thread that delivers non-blocking callback calls (the log sink), in
// the order they were made. The queue is bounded so that a program that stops
// answering cannot make the library's memory grow without end.
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "zuvi/api/utility/safe_callback.hpp"

namespace zuvi::api::utility::detail {
namespace {

constexpr std::size_t kMaxQueuedCalls = 4096;

class CallbackDispatcher {
 public:
  void dispatch(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    if (queue_.size() >= kMaxQueuedCalls) {
      ++dropped_;
      return;
    }
    queue_.push_back(std::move(call));
    if (!started_) start();
    wake_.notify_one();
  }

 private:
  void start() {
    try {
      std::thread([this] { run(); }).detach();
      started_ = true;
    } catch (const std::system_error&) {
      queue_.clear();  // Nothing can deliver them; the calls are lost.
    }
  }

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return !queue_.empty(); });
      auto call = std::move(queue_.front());
      queue_.pop_front();
      std::size_t dropped = dropped_;
      dropped_ = 0;
      lock.unlock();
      if (dropped > 0) {
        // Said on standard output: the sink is what could not keep up.
        std::string line = std::to_string(dropped) + " log lines dropped: the program is not answering\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
      }
      call();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::size_t dropped_ = 0;
  bool started_ = false;
};

CallbackDispatcher& dispatcher() {
  static auto* instance = new CallbackDispatcher();  // outlives detached threads
  return *instance;
}

}  // namespace

void dispatch(std::function<void()> call) { dispatcher().dispatch(std::move(call)); }

}  // namespace zuvi::api::utility::detail
