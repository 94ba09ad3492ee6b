#include "zuvi/api/log.hpp"

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>


namespace zuvi::api::log {
namespace {

struct SinkSlot {
  std::mutex mutex;
  std::optional<utility::SafeCallbackString> sink;
};

SinkSlot& slot() {
  static auto* instance = new SinkSlot();  // used by detached threads until exit
  return *instance;
}

}  // namespace

void debug_log(std::string_view message) {
  std::optional<utility::SafeCallbackString> sink;
  {
    std::lock_guard lock(slot().mutex);
    sink = slot().sink;
  }
  if (sink) {
    sink->call_nonblocking(std::string(message));
    return;
  }
  std::string line(message);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stdout);  // one piece: never interleaved
  std::fflush(stdout);
}

void set_ui_log_sink(utility::SafeCallbackString sink) {
  std::lock_guard lock(slot().mutex);
  slot().sink = std::move(sink);
}

runtime::Task<void> init_app() { return runtime::Task<void>::ready(); }

}  // namespace zuvi::api::log
