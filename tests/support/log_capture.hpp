#pragma once
// Installs a log sink that keeps every library log line, with its level, for
// a test to look at. Debug lines are on while it lives.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "zuvi/api/log.hpp"

namespace zuvi::testing {

class LogCapture {
 public:
  LogCapture() : state_(std::make_shared<State>()) {
    api::log::set_ui_log_sink(
        api::log::LogSink::from_sync([state = state_](api::log::Level level, std::string line) {
          std::lock_guard lock(state->mutex);
          state->lines.push_back(std::move(line));
          state->levels.push_back(level);
          state->changed.notify_all();
          return true;
        }));
  }

  std::vector<std::string> lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
  }

  // The level of each line of lines(), in the same order.
  std::vector<api::log::Level> levels() const {
    std::lock_guard lock(state_->mutex);
    return state_->levels;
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

  // Every line logged so far, once delivered, that shows `secret`: as text,
  // or its bytes as log lines write bytes (hex "50, 61" in either case,
  // decimal "80, 97").
  std::vector<std::string> lines_showing(const std::string& secret) const {
    EXPECT_TRUE(api::log::wait_until_delivered(std::chrono::seconds(5)));
    const std::string forms[] = {secret, byte_list(secret, "%02X"), byte_list(secret, "%02x"),
                                 byte_list(secret, "%u")};
    std::vector<std::string> showing;
    for (const std::string& line : lines())
      if (std::any_of(std::begin(forms), std::end(forms),
                      [&](const std::string& form) { return line.find(form) != std::string::npos; }))
        showing.push_back(line);
    return showing;
  }

  // The level of the first line logged so far that contains `part`.
  std::optional<api::log::Level> level_of(const std::string& part) const {
    std::lock_guard lock(state_->mutex);
    for (std::size_t i = 0; i < state_->lines.size(); ++i)
      if (state_->lines[i].find(part) != std::string::npos) return state_->levels[i];
    return std::nullopt;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lines;
    std::vector<api::log::Level> levels;  // of each line
  };
  static std::string byte_list(const std::string& text, const char* format) {
    std::string list;
    for (unsigned char c : text) {
      char number[4];
      std::snprintf(number, sizeof number, format, unsigned(c));
      list += (list.empty() ? "" : ", ") + std::string(number);
    }
    return list;
  }
  bool has(const std::string& part) const {
    return std::any_of(state_->lines.begin(), state_->lines.end(),
                       [&](const auto& l) { return l.find(part) != std::string::npos; });
  }
  std::size_t count_of(const std::string& part) const {
    return std::size_t(std::count_if(state_->lines.begin(), state_->lines.end(), [&](const auto& l) {
      return l.find(part) != std::string::npos;
    }));
  }
  api::log::DebugLinesOn debug_lines_;
  std::shared_ptr<State> state_;
};

}  // namespace zuvi::testing
