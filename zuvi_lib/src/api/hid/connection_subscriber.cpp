#include "api/hid/connection_subscriber.hpp"

namespace zuvi::api::hid::platform_hid {

ConnectionSubscriber::ConnectionSubscriber(utility::SafeCallback2U128Bool listener,
                                           const std::vector<u128>& present)
    : listener_(std::move(listener)) {
  for (u128 uuid : present) pending_.emplace_back(uuid, true);
}

void ConnectionSubscriber::enqueue(u128 uuid, bool connected) {
  std::lock_guard lock(mutex_);
  pending_.emplace_back(uuid, connected);
}

void ConnectionSubscriber::deliver() {
  {
    std::lock_guard lock(mutex_);
    if (delivering_) return;
    delivering_ = true;
  }
  drain();
}

void ConnectionSubscriber::deliver_all() {
  {
    std::unique_lock lock(mutex_);
    // Another thread's delivery only ends with an empty queue.
    idle_.wait(lock, [this] { return !delivering_; });
    if (pending_.empty()) return;
    delivering_ = true;
  }
  drain();
}

void ConnectionSubscriber::drain() {
  std::unique_lock lock(mutex_);
  while (!pending_.empty()) {
    const auto [uuid, connected] = pending_.front();
    pending_.pop_front();
    lock.unlock();
    listener_.invoke_blocking(uuid, connected);
    lock.lock();
  }
  delivering_ = false;
  idle_.notify_all();
}

}  // namespace zuvi::api::hid::platform_hid
