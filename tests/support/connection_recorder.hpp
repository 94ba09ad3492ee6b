#pragma once
// Records the connection changes a listener hears, for tests to wait on.
#include <utility>

#include "support/call_recorder.hpp"

namespace zuvi::testing {

class ConnectionRecorder {
 public:
  using Event = std::pair<u128, bool>;

  const api::utility::SafeCallback2U128Bool& handle() const { return calls_.handle(); }

  // Waits until at least `count` events were heard; the events so far.
  std::vector<Event> wait_for(std::size_t count,
                              std::chrono::milliseconds limit = kEventLimit) {
    return as_events(calls_.wait_for(count, limit));
  }
  std::vector<Event> events() const { return as_events(calls_.calls()); }

 private:
  static std::vector<Event> as_events(const std::vector<std::tuple<u128, bool>>& calls) {
    std::vector<Event> events;
    for (const auto& [uuid, connected] : calls) events.emplace_back(uuid, connected);
    return events;
  }
  CallRecorder<u128, bool> calls_;
};

}  // namespace zuvi::testing
