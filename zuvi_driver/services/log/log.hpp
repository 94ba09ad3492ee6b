#pragma once
// The program's log. Every line goes through the device library's log with
// its level, so the program's lines and the library's reach the same sink
// (installLogSink) in one order. Debug lines are dropped at once unless
// ZUVI_DEBUG or developer mode turned them on; a caller whose debug text
// costs work to build asks debugLogOn() first.
#include <QString>
#include <string_view>

#include "zuvi/api/log.hpp"

using LogLevel = zuvi::api::log::Level;

void logLine(LogLevel level, std::string_view line);
void logLine(LogLevel level, const QString& line);
inline void logLine(LogLevel level, const char* line) { logLine(level, std::string_view(line)); }

// Narration for developers.
template <typename Text>
void logDebug(const Text& line) { logLine(LogLevel::debug, line); }
// What the user did or should know, such as a saved file.
template <typename Text>
void logInfo(const Text& line) { logLine(LogLevel::info, line); }
// A failure the program gets over, often also shown on screen.
template <typename Text>
void logWarning(const Text& line) { logLine(LogLevel::warning, line); }
// A fault: something that should never happen did.
template <typename Text>
void logError(const Text& line) { logLine(LogLevel::error, line); }

inline bool debugLogOn() { return zuvi::api::log::debug_enabled(); }
