#pragma once
// Records the calls a callback handle receives, for tests to wait on.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "support/event_limit.hpp"
#include "zuvi/api/utility/safe_callback.hpp"

namespace zuvi::testing {

template <typename... Args>
class CallRecorder {
 public:
  using Call = std::tuple<Args...>;

  CallRecorder()
      : state_(std::make_shared<State>()),
        handle_(api::utility::SafeCallback<Args...>::from_sync([state = state_](Args... args) {
          std::lock_guard lock(state->mutex);
          state->calls.emplace_back(std::move(args)...);
          state->changed.notify_all();
          return true;
        })) {}

  const api::utility::SafeCallback<Args...>& handle() const { return handle_; }

  // Waits until at least `count` calls came; the calls so far.
  std::vector<Call> wait_for(std::size_t count,
                             std::chrono::milliseconds limit = kEventLimit) {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, limit, [&] { return state_->calls.size() >= count; });
    return state_->calls;
  }

  // Waits until `done` holds for the calls so far; false on time-out.
  bool wait_until(const std::function<bool(const std::vector<Call>&)>& done,
                  std::chrono::milliseconds limit = kEventLimit) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, limit, [&] { return done(state_->calls); });
  }

  std::vector<Call> calls() const {
    std::lock_guard lock(state_->mutex);
    return state_->calls;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Call> calls;
  };
  std::shared_ptr<State> state_;
  api::utility::SafeCallback<Args...> handle_;
};

}  // namespace zuvi::testing
