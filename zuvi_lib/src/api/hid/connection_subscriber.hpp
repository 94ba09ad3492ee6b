#pragma once
// One connection listener with the changes it has still to hear.
//
// Changes are queued while the registry's events lock is held, together with
// the change of the device table they tell of, and delivered after it is
// released, in the order they were queued and one at a time, so a listener
// never hears a loss before the arrival it belongs to. The thread that made
// a change delivers it, or, when another thread is delivering to the same
// listener, waits until that one has delivered it.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "zuvi/api/utility/safe_callback.hpp"
#include "zuvi/u128.hpp"

namespace zuvi::api::hid::platform_hid {

class ConnectionSubscriber {
 public:
  // A new listener, to be told first of the devices already registered. The
  // constructing thread holds the delivery until it has called
  // finish_replay, so every change queued meanwhile comes after the replay.
  ConnectionSubscriber(utility::SafeCallback2U128Bool listener, const std::vector<u128>& present);

  const utility::SafeCallback2U128Bool& listener() const { return listener_; }

  // Queues a change; the ticket to deliver it with.
  std::uint64_t enqueue(u128 uuid, bool connected);
  // Returns once the change of `ticket` and all before it have been heard.
  // Called on the delivering thread itself (a listener call that made a
  // change), it returns at once: the running delivery goes on with it.
  void deliver(std::uint64_t ticket);
  // Delivers the replay and whatever was queued behind it.
  void finish_replay();
  // deliver for everything queued so far.
  void deliver_all();

 private:
  // Calls the listener for every queued change; the caller holds the delivery.
  void drain(std::unique_lock<std::mutex>& lock);

  utility::SafeCallback2U128Bool listener_;
  std::mutex mutex_;
  std::condition_variable progressed_;
  std::deque<std::pair<u128, bool>> pending_;
  std::uint64_t queued_ = 0;
  std::uint64_t delivered_ = 0;
  std::thread::id deliverer_ = std::this_thread::get_id();  // until finish_replay
};

}  // namespace zuvi::api::hid::platform_hid
