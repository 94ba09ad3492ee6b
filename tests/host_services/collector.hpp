#pragma once
// Values handed over by library threads, gathered for a test to wait on.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

template <typename T>
class Collector {
 public:
  void add(T value) {
    std::lock_guard lock(mutex_);
    values_.push_back(std::move(value));
    changed_.notify_all();
  }

  std::vector<T> values() const {
    std::lock_guard lock(mutex_);
    return values_;
  }

  // Waits until at least `count` values arrived; false on time-out.
  bool wait_for_count(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return values_.size() >= count; });
  }

  // Waits until some value matches.
  bool wait_for(const std::function<bool(const T&)>& match, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
      for (const auto& v : values_)
        if (match(v)) return true;
      return false;
    });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<T> values_;
};
