#include "zuvi/runtime/worker_pool.hpp"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "zuvi/api/log.hpp"

namespace zuvi::runtime {

void log_failed_job(const char* what) noexcept {
  try {
    api::log::warning_log(std::string("Worker pool: job failed: ") + what);
  } catch (...) {
  }
}

namespace {

constexpr auto kIdleWorkerLifetime = std::chrono::seconds(30);

class WorkerPool {
 public:
  void post(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    jobs_.push_back(std::move(job));
    // A worker that has just finished a job takes the next one without
    // waiting, so it counts as available like an idle one.
    const auto available = static_cast<std::size_t>(idle_) + finishing_.load();
    if (jobs_.size() <= available) {
      lock.unlock();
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
      if (workers_ == 0) api::log::warning_log("Worker pool: no thread could be started");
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
      run_logged(job);
      job = nullptr;  // what the job held goes before the worker counts as free
      ++finishing_;
      lock.lock();
      --finishing_;
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  int workers_ = 0;
  int idle_ = 0;
  std::atomic<std::size_t> finishing_{0};
};

// Jobs are spread over a few independent pools by the posting thread, so
// threads posting at once rarely meet on one lock.
constexpr std::size_t kShards = 4;

WorkerPool& pool() {
  // Never destroyed: detached workers may still run while the process exits.
  static auto* shards = new std::array<WorkerPool, kShards>();
  static std::atomic<std::size_t> next_shard{0};
  thread_local const std::size_t shard = next_shard++ % kShards;
  return (*shards)[shard];
}

}  // namespace

void post(std::function<void()> job) { pool().post(std::move(job)); }

void run_logged(const std::function<void()>& job) noexcept {
  try {
    job();
  } catch (...) {
    log_failed_job(exception_text(std::current_exception()).c_str());
  }
}

}  // namespace zuvi::runtime
