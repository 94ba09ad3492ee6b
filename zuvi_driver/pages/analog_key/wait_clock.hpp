#pragma once
// The timed waits of the calibration. The page waits through a clock so that
// tests can run a calibration's waits on a clock of their own.
#include <chrono>
#include <memory>

#include "zuvi/runtime/task.hpp"

class WaitClock {
 public:
  virtual ~WaitClock() = default;
  // Completes once `delay` has passed.
  virtual zuvi::runtime::Task<void> after(std::chrono::milliseconds delay) = 0;
};

// Waits on the UI thread's timers.
class TimerClock : public WaitClock {
 public:
  zuvi::runtime::Task<void> after(std::chrono::milliseconds delay) override;
};
