#pragma once
// One connection listener with the changes it has still to hear.
//
// Changes are queued while the registry's events lock is held, together with
// the change of the device table they tell of, and delivered after it is
// released, in the order they were queued and one at a time. A thread that
// finds another one delivering leaves its change in the queue for that one,
// so a listener never hears a loss before the arrival it belongs to.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "zuvi/api/utility/safe_callback.hpp"
#include "zuvi/u128.hpp"

namespace zuvi::api::hid::platform_hid {

class ConnectionSubscriber {
 public:
  // A new listener, to be told first of the devices already registered. The
  // subscribing thread holds the delivery until it has called finish_replay,
  // so every change queued meanwhile comes after the replay.
  ConnectionSubscriber(utility::SafeCallback2U128Bool listener, const std::vector<u128>& present);

  const utility::SafeCallback2U128Bool& listener() const { return listener_; }

  void enqueue(u128 uuid, bool connected);

  // Delivers the queued changes unless another thread is already at it.
  void deliver();
  // Delivers the replay and whatever was queued behind it.
  void finish_replay() { drain(); }
  // Delivers the queued changes, waiting for another delivering thread first:
  // on return every change queued so far has been heard.
  void deliver_all();

 private:
  // Calls the listener for every queued change; the caller holds the delivery.
  void drain();

  utility::SafeCallback2U128Bool listener_;
  std::mutex mutex_;
  std::condition_variable idle_;
  std::deque<std::pair<u128, bool>> pending_;
  bool delivering_ = true;  // the subscribing thread's until finish_replay
};

}  // namespace zuvi::api::hid::platform_hid
