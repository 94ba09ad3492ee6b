// The one thread that delivers non-blocking callback calls (the log sink), in
// the order they were made. The queue is bounded so that a program that stops
// answering cannot make the library's memory grow without end.
#include <string>

#include "zuvi/api/log.hpp"
#include "zuvi/api/utility/safe_callback.hpp"
#include "zuvi/runtime/serial_queue.hpp"

namespace zuvi::api::utility::detail {
namespace {

constexpr std::size_t kMaxQueuedCalls = 4096;

runtime::SerialQueue& dispatcher() {
  static auto* instance = new runtime::SerialQueue(kMaxQueuedCalls);  // outlives its thread's use
  return *instance;
}

}  // namespace

void dispatch(std::function<void()> call) {
  dispatcher().post([call = std::move(call)] {
    if (std::size_t dropped = dispatcher().take_dropped()) {
      // Said on standard output: the sink is what could not keep up.
      log::print_line(log::Level::warning,
                      std::to_string(dropped) + " log lines dropped: the program is not answering");
    }
    call();
  });
}

}  // namespace zuvi::api::utility::detail
