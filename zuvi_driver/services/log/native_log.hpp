#pragma once
// The native log channel: log lines of the toolkit and the platform layer
// (Qt's messages) are logged as "[K/<level>][<tag>] <message>" at the
// matching level of the program's log (debug, info, warning, error).
#include <QString>
#include <optional>

// A missing level is "d", a missing tag "Native", a missing message empty.
QString nativeLogLine(const std::optional<QString>& level, const std::optional<QString>& tag,
                      const std::optional<QString>& message);

// Routes Qt's messages through the channel: level d, i, w, e or f by the
// message's kind (f and e are errors of the log), tag the logging category
// (none for the default one).
void installNativeLogChannel();
