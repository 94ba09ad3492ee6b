#pragma once
// The library log. Every module writes its human-readable lines through log
// (or debug_log, info_log, warning_log, error_log) with a level: printed as
// "[<level>] <message>" on standard output until the program installs its
// sink, and from then on only to the sink (so every line is printed once).
//
// Debug lines are dropped at once unless debug lines are on: while the
// environment variable ZUVI_DEBUG, read once at the first log call, holds a
// value other than "" and "0", or while a DebugLinesOn lives (the program
// keeps one in developer mode). A caller whose debug text costs work to
// build asks debug_enabled() first.
#include <chrono>
#include <cstdint>
#include <string_view>

#include "zuvi/api/utility/safe_callback.hpp"
#include "zuvi/runtime/task.hpp"

namespace zuvi::api::log {

enum class Level : std::uint8_t { debug, info, warning, error };

// Prints "[<level>] <message>" on standard output at once, in one piece so
// that lines of different threads never interleave: how the log prints before
// a sink is installed, and how the program's sink prints.
void print_line(Level level, std::string_view message);

void log(Level level, std::string_view message);
inline void debug_log(std::string_view message) { log(Level::debug, message); }
inline void info_log(std::string_view message) { log(Level::info, message); }
inline void warning_log(std::string_view message) { log(Level::warning, message); }
inline void error_log(std::string_view message) { log(Level::error, message); }

// Whether debug lines are written now; one relaxed atomic read.
bool debug_enabled();

// Keeps debug lines on while it lives; any number may live at once.
class DebugLinesOn {
 public:
  DebugLinesOn();
  ~DebugLinesOn();
  DebugLinesOn(const DebugLinesOn&) = delete;
  DebugLinesOn& operator=(const DebugLinesOn&) = delete;
};

// The program's sink: gets each line with its level.
using LogSink = utility::SafeCallback<Level, std::string>;

// Installs (or replaces) the program's log sink.
void set_ui_log_sink(LogSink sink);

// Waits at most `limit` until every line logged so far has been handed to
// the sink; false when they were not all handed over in time. For a program
// about to exit, whose last lines would otherwise be lost with the process.
bool wait_until_delivered(std::chrono::milliseconds limit);

// Start-up of the log module; it changes nothing of the log itself.
runtime::Task<void> init_app();

}  // namespace zuvi::api::log
