#include "zuvi/runtime/worker_pool.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "zuvi/api/log.hpp"

namespace zuvi::runtime {
namespace {

constexpr auto kIdleWorkerLifetime = std::chrono::seconds(30);

class WorkerPool {
 public:
  void post(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    jobs_.push_back(std::move(job));
    // Jobs not yet claimed beyond the idle workers need a new worker.
    if (jobs_.size() <= static_cast<std::size_t>(idle_)) {
      wake_.notify_one();
      return;
    }
    ++workers_;
    lock.unlock();
    try {
      std::thread([this] { run(); }).detach();
    } catch (const std::system_error&) {
      // No new thread: the queued job waits for a busy worker.
      std::lock_guard relock(mutex_);
      --workers_;
      if (workers_ == 0) api::log::debug_log("Worker pool: no thread could be started");
    }
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (jobs_.empty()) {
        ++idle_;
        bool woke = wake_.wait_for(lock, kIdleWorkerLifetime, [&] { return !jobs_.empty(); });
        --idle_;
        if (!woke) {
          --workers_;
          return;
        }
      }
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      try {
        job();
      } catch (const std::exception& e) {
        api::log::debug_log(std::string("Worker pool: job failed: ") + e.what());
      } catch (...) {
        api::log::debug_log("Worker pool: job failed");
      }
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  int workers_ = 0;
  int idle_ = 0;
};

WorkerPool& pool() {
  // Never destroyed: detached workers may still run while the process exits.
  static auto* instance = new WorkerPool();
  return *instance;
}

}  // namespace

void post(std::function<void()> job) { pool().post(std::move(job)); }

}  // namespace zuvi::runtime
