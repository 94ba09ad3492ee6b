/*
 * Runs one background thread that sleeps until target_, then asks the watched decoders to expire
 * what is due. watch registers a decoder and starts the thread, and expect lowers target_ when a
 * nearer deadline appears. After each pass the thread sets target_ to the earliest deadline the
 * decoders reported.
 */
#include "api/zuvi_device/reply_watchdog.hpp"

#include <system_error>
#include <thread>

#include "zuvi/api/log.hpp"
#include "zuvi/runtime/worker_pool.hpp"

namespace zuvi::api::zuvi_device::report_codec {

ReplyWatchdog& ReplyWatchdog::instance() {
  static auto* watchdog = new ReplyWatchdog();  // its thread runs until exit
  return *watchdog;
}

void ReplyWatchdog::watch(std::weak_ptr<ReportDecoder> decoder) {
  std::lock_guard lock(mutex_);
  decoders_.push_back(std::move(decoder));
  if (started_) return;
  try {
    std::thread([this] { run(); }).detach();
    // Set only once the thread exists, so after a failed start the next watch tries again.
    started_ = true;
  } catch (const std::system_error&) {
    log::warning_log("Reply watchdog: no thread could be started");
  }
}

void ReplyWatchdog::expect(Clock::time_point deadline) {
  const Clock::rep ticks = deadline.time_since_epoch().count();
  if (ticks >= target_.load(std::memory_order_acquire)) return;  // it looks earlier anyway
  {
    // Storing under the mutex means run is either yet to read target_ or already waiting, so the
    // notification cannot fall between its check and its wait.
    std::lock_guard lock(mutex_);
    if (ticks >= target_.load(std::memory_order_relaxed)) return;
    target_.store(ticks, std::memory_order_release);
  }
  wake_.notify_one();
}

void ReplyWatchdog::run() {
  const auto run_ending = [](std::function<void()> ending) { runtime::post(std::move(ending)); };
  std::unique_lock lock(mutex_);
  for (;;) {
    for (;;) {
      const Clock::rep target = target_.load(std::memory_order_acquire);
      if (target == INT64_MAX) {
        wake_.wait(lock);
        continue;
      }
      const Clock::time_point when{Clock::duration(target)};
      // The target is read again after each wake-up, so a spurious wake or a newly lowered
      // deadline just leads to another wait.
      if (Clock::now() >= when) break;
      wake_.wait_until(lock, when);
    }
    // From here a new deadline lowers the target itself, so none is missed
    // while the decoders are looked at.
    target_.store(INT64_MAX, std::memory_order_release);
    // Working on a copy lets watch and expect take the mutex while decoders are being expired.
    auto decoders = decoders_;
    lock.unlock();

    Clock::rep next = INT64_MAX;
    bool gone = false;
    for (auto& weak : decoders) {
      auto decoder = weak.lock();
      if (!decoder) {
        gone = true;
        continue;
      }
      if (auto ahead = decoder->expire_due(Clock::now(), run_ending))
        next = std::min(next, ahead->time_since_epoch().count());
    }
    decoders.clear();

    lock.lock();
    if (gone)
      std::erase_if(decoders_, [](const std::weak_ptr<ReportDecoder>& d) { return d.expired(); });
    // An expect during the pass may have stored something earlier: with next at 500 and target_ at
    // 300, 300 stays.
    if (next < target_.load(std::memory_order_relaxed)) target_.store(next, std::memory_order_release);
  }
}

}  // namespace zuvi::api::zuvi_device::report_codec
