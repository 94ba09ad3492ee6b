#pragma once
// Installs a log sink that keeps every library log line for a test to look at.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "zuvi/api/log.hpp"

namespace zuvi::testing {

class LogCapture {
 public:
  LogCapture() : state_(std::make_shared<State>()) {
    api::log::set_ui_log_sink(
        api::utility::create_safe_callback_str([state = state_](std::string line) {
          std::lock_guard lock(state->mutex);
          state->lines.push_back(std::move(line));
          state->changed.notify_all();
          return true;
        }));
  }

  std::vector<std::string> lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
  }

  // Waits until a line containing `part` was logged.
  bool wait_for(const std::string& part, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, limit, [&] { return has(part); });
  }

  // Waits until at least `count` lines containing `part` were logged.
  bool wait_for_count(const std::string& part, std::size_t count,
                      std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, limit, [&] { return count_of(part) >= count; });
  }

  // Lines logged so far that contain `part`.
  std::size_t count(const std::string& part) const {
    std::lock_guard lock(state_->mutex);
    return count_of(part);
  }

  bool contains(const std::string& part) const {
    std::lock_guard lock(state_->mutex);
    return has(part);
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lines;
  };
  bool has(const std::string& part) const {
    return std::any_of(state_->lines.begin(), state_->lines.end(),
                       [&](const auto& l) { return l.find(part) != std::string::npos; });
  }
  std::size_t count_of(const std::string& part) const {
    return std::size_t(std::count_if(state_->lines.begin(), state_->lines.end(), [&](const auto& l) {
      return l.find(part) != std::string::npos;
    }));
  }
  std::shared_ptr<State> state_;
};

}  // namespace zuvi::testing
