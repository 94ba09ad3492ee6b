#pragma once
// Tells a double tap from two single taps: a tap on the same key less than
// 300 ms after the last tap completes a double tap (and a third quick tap
// another one). One tracker serves every drawn key of the program, so a key
// shown by two widgets (a palette row) is still one key.
#include <chrono>
#include <functional>
#include <memory>

class TapTracker {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::microseconds kDoubleTapWindow{300'000};

  explicit TapTracker(Clock clock = &std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

  // Records a tap on `key` now; true when it completes a double tap.
  bool tap(const std::shared_ptr<const void>& key);

  void setClock(Clock clock) { clock_ = std::move(clock); }

  // The tracker of the drawn keys.
  static TapTracker& shared();

 private:
  Clock clock_;
  std::weak_ptr<const void> lastKey_;
  std::chrono::steady_clock::time_point lastTime_;
};
