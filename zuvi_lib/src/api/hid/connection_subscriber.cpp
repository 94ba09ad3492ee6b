/*
 * Delivers queued connection changes to one listener, in order and one at a time. Tickets count
 * queued changes and delivered_ counts heard ones, so a caller is done once delivered_ reaches its
 * ticket. deliverer_ names the thread that is calling the listener.
 */
#include "api/hid/connection_subscriber.hpp"

namespace zuvi::api::hid::platform_hid {

ConnectionSubscriber::ConnectionSubscriber(utility::SafeCallback2U128Bool listener,
                                           const std::vector<u128>& present)
    : listener_(std::move(listener)) {
  for (u128 uuid : present) enqueue(uuid, true);
}

std::uint64_t ConnectionSubscriber::enqueue(u128 uuid, bool connected) {
  std::lock_guard lock(mutex_);
  pending_.emplace_back(uuid, connected);
  return ++queued_;
}

void ConnectionSubscriber::deliver(std::uint64_t ticket) {
  const auto self = std::this_thread::get_id();
  std::unique_lock lock(mutex_);
  while (delivered_ < ticket) {
    if (deliverer_ == std::thread::id()) {
      deliverer_ = self;
      drain(lock);
    } else if (deliverer_ == self) {
      return;
    } else {
      progressed_.wait(lock);
    }
  }
}

void ConnectionSubscriber::finish_replay() {
  std::unique_lock lock(mutex_);
  drain(lock);
}

void ConnectionSubscriber::deliver_all() {
  std::uint64_t ticket;
  {
    std::lock_guard lock(mutex_);
    ticket = queued_;
  }
  deliver(ticket);
}

void ConnectionSubscriber::drain(std::unique_lock<std::mutex>& lock) {
  while (!pending_.empty()) {
    const auto [uuid, connected] = pending_.front();
    pending_.pop_front();
    // Unlocked for the call, so that the listener can itself cause changes and other threads can
    // queue theirs.
    lock.unlock();
    listener_.invoke_blocking(uuid, connected);
    lock.lock();
    ++delivered_;
    progressed_.notify_all();
  }
  // Given up under the same lock that found the queue empty, so no change is left without a
  // deliverer.
  deliverer_ = std::thread::id();
  progressed_.notify_all();
}

}  // namespace zuvi::api::hid::platform_hid
