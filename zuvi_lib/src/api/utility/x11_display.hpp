#pragma once
// The library's own connections to the X display (screen geometry, input
// capture). Xlib's default reaction to a lost server or a protocol error is
// to end the whole process; for the library's connections that is replaced
// by marking the connection lost, so a vanished X server (an XWayland that
// stops, a test server that shuts down) ends only the library's work on it.
// Connections of the program itself keep the handlers they had.
#include <memory>
#include <string>

#include "zuvi/result.hpp"

typedef struct _XDisplay Display;

namespace zuvi::api::utility {

struct XDisplayCloser {
  void operator()(Display* display) const;
};
using XDisplayPtr = std::unique_ptr<Display, XDisplayCloser>;

// Opens a connection to the display named by DISPLAY.
Result<XDisplayPtr> open_x_display();

// Whether the server of this library connection has gone away.
bool x_connection_lost(Display* display);

}  // namespace zuvi::api::utility
