/*
 * Compares each tap with the last one by key and time, then stores it as the new last tap.
 */
#include "widgets/keyboard/tap_tracker.hpp"

bool TapTracker::tap(const std::shared_ptr<const void>& key) {
  const auto now = clock_();
  // Held weakly, the last key is not kept alive; once it is gone, lock() gives null and the next
  // tap counts as single.
  const auto last = lastKey_.lock();
  const bool isDouble = last && last == key && now - lastTime_ < kDoubleTapWindow;
  lastKey_ = key;
  lastTime_ = now;
  return isDouble;
}

TapTracker& TapTracker::shared() {
  static TapTracker tracker;
  return tracker;
}
