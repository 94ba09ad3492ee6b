#pragma once
// Records the connection changes a listener hears, for tests to wait on.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "zuvi/api/utility/safe_callback.hpp"

namespace zuvi::testing {

class ConnectionRecorder {
 public:
  using Event = std::pair<u128, bool>;

  ConnectionRecorder()
      : handle_(api::utility::create_safe_callback_u128_bool([this](u128 uuid, bool connected) {
          std::lock_guard lock(mutex_);
          events_.emplace_back(uuid, connected);
          changed_.notify_all();
          return true;
        })) {}

  const api::utility::SafeCallback2U128Bool& handle() const { return handle_; }

  // Waits until at least `count` events were heard; the events so far.
  std::vector<Event> wait_for(std::size_t count,
                              std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return events_.size() >= count; });
    return events_;
  }

  std::vector<Event> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
  api::utility::SafeCallback2U128Bool handle_;
};

}  // namespace zuvi::testing
