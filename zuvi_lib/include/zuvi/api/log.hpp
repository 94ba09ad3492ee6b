#pragma once
// The library log. Every module writes its human-readable lines through
// debug_log: to standard output until the program installs its sink, and
// from then on only to the sink (so every line is printed once).
#include <string_view>

#include "zuvi/api/utility/safe_callback.hpp"
#include "zuvi/runtime/task.hpp"

namespace zuvi::api::log {

void debug_log(std::string_view message);

// Installs (or replaces) the program's log sink.
void set_ui_log_sink(utility::SafeCallbackString sink);

// Start-up of the log module; it changes nothing of the log itself.
runtime::Task<void> init_app();

}  // namespace zuvi::api::log
