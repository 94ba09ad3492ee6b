#include "services/log/log.hpp"

void logLine(LogLevel level, std::string_view line) { zuvi::api::log::log(level, line); }

void logLine(LogLevel level, const QString& line) {
  // Debug lines that are dropped are not even converted.
  if (level == LogLevel::debug && !debugLogOn()) return;
  zuvi::api::log::log(level, line.toStdString());
}
