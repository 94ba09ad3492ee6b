#include "services/log/log_sink.hpp"

#include <string>

#include "zuvi/api/log.hpp"

void installLogSink() {
  // Printing is safe on any thread, so the line is printed on the library's
  // delivery thread at once: the library's bounded log queue stays the only
  // queue on the way.
  zuvi::api::log::set_ui_log_sink(
      zuvi::api::log::LogSink::from_sync([](zuvi::api::log::Level level, const std::string& line) {
        zuvi::api::log::print_line(level, line);
        return true;
      }));
}
