/*
 * Makes a one-shot Qt timer awaitable: the timer's callback completes a promise whose task the
 * caller holds.
 */
#include "pages/analog_key/wait_clock.hpp"

#include <QCoreApplication>
#include <QTimer>

zuvi::runtime::Task<void> TimerClock::after(std::chrono::milliseconds delay) {
  zuvi::runtime::Promise<void> done;
  QTimer::singleShot(delay, QCoreApplication::instance(), [done]() mutable { done.set(); });
  return done.task();
}
