#include "zuvi/api/log.hpp"

#include <cstdio>
#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>


namespace zuvi::api::log {
namespace {

struct SinkSlot {
  std::mutex mutex;
  std::optional<LogSink> sink;
};

SinkSlot& slot() {
  static auto* instance = new SinkSlot();  // used by detached threads until exit
  return *instance;
}

bool environment_asks_for_debug() {
  const char* value = std::getenv("ZUVI_DEBUG");
  return value && *value && std::string_view(value) != "0";
}

// How many parties want debug lines: the environment counts as one, for good.
std::atomic<int>& debug_requests() {
  static std::atomic<int> requests{environment_asks_for_debug() ? 1 : 0};
  return requests;
}

std::string_view level_name(Level level) {
  switch (level) {
    case Level::debug: return "debug";
    case Level::info: return "info";
    case Level::warning: return "warning";
    case Level::error: return "error";
  }
  return "debug";
}

}  // namespace

void print_line(Level level, std::string_view message) {
  std::string line = "[";
  line += level_name(level);
  line += "] ";
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

bool debug_enabled() { return debug_requests().load(std::memory_order_relaxed) > 0; }

DebugLinesOn::DebugLinesOn() { debug_requests().fetch_add(1, std::memory_order_relaxed); }
DebugLinesOn::~DebugLinesOn() { debug_requests().fetch_sub(1, std::memory_order_relaxed); }

void log(Level level, std::string_view message) {
  if (level == Level::debug && !debug_enabled()) return;
  std::optional<LogSink> sink;
  {
    std::lock_guard lock(slot().mutex);
    sink = slot().sink;
  }
  if (sink) {
    sink->call_nonblocking(level, std::string(message));
    return;
  }
  print_line(level, message);
}

void set_ui_log_sink(LogSink sink) {
  std::lock_guard lock(slot().mutex);
  slot().sink = std::move(sink);
}

bool wait_until_delivered(std::chrono::milliseconds limit) {
  {
    std::lock_guard lock(slot().mutex);
    if (!slot().sink) return true;  // lines were printed at once
  }
  // Lines reach the sink one after another: once this call has its turn,
  // every line before it was delivered.
  auto delivered = std::make_shared<std::promise<void>>();
  auto turn = delivered->get_future();
  utility::detail::dispatch([delivered] { delivered->set_value(); });
  if (turn.wait_for(limit) != std::future_status::ready) return false;
  try {
    turn.get();
    return true;
  } catch (const std::future_error&) {
    return false;  // the queue was full: this call and lines before it were dropped
  }
}

runtime::Task<void> init_app() { return runtime::Task<void>::ready(); }

}  // namespace zuvi::api::log
