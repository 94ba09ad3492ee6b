/*
 * Opens the library's X connections and records whether each has been lost. Xlib's error handlers
 * are process-wide, so they look the display up in a mutex-guarded map: errors on listed
 * connections are absorbed, others go to the handlers found at installation. Closing a connection
 * takes it off the list.
 */
#include "api/utility/x11_display.hpp"

#include <X11/Xlib.h>

#include <mutex>
#include <unordered_map>

namespace zuvi::api::utility {
namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<Display*, bool> lost;  // the library's connections
  XIOErrorHandler previous_io_handler = nullptr;
  XErrorHandler previous_error_handler = nullptr;
};

Registry& registry() {
  static auto* instance = new Registry();  // Xlib may call the handlers until exit
  return *instance;
}

bool is_ours(Display* display) {
  std::lock_guard lock(registry().mutex);
  return registry().lost.contains(display);
}

int on_io_error(Display* display) {
  if (is_ours(display)) return 0;  // Xlib goes on to on_connection_exit
  auto previous = registry().previous_io_handler;
  return previous ? previous(display) : 0;
}

void on_connection_exit(Display* display, void*) {
  std::lock_guard lock(registry().mutex);
  if (auto it = registry().lost.find(display); it != registry().lost.end()) it->second = true;
}

int on_protocol_error(Display* display, XErrorEvent* error) {
  // Failures of the library's requests show in their results; never end the
  // process over them.
  if (is_ours(display)) return 0;
  auto previous = registry().previous_error_handler;
  return previous ? previous(display, error) : 0;
}

void install_handlers_once() {
  static std::once_flag once;
  // Done once only: a second installation would save these handlers as the previous ones, and an
  // error on a foreign display would then call itself without end.
  std::call_once(once, [] {
    registry().previous_io_handler = XSetIOErrorHandler(on_io_error);
    registry().previous_error_handler = XSetErrorHandler(on_protocol_error);
  });
}

}  // namespace

void XDisplayCloser::operator()(Display* display) const {
  // Closed before it is erased, so errors raised while closing still count as the library's. The
  // mutex is not held yet, since the handlers take it too.
  XCloseDisplay(display);
  std::lock_guard lock(registry().mutex);
  registry().lost.erase(display);
}

Result<XDisplayPtr> open_x_display() {
  install_handlers_once();
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::string name = XDisplayName(nullptr);
    if (name.empty()) return err(std::string("No X display: DISPLAY is not set"));
    return err("Cannot open the X display \"" + name + "\"");
  }
  {
    std::lock_guard lock(registry().mutex);
    registry().lost[display] = false;
  }
  // Set after the entry exists, because on_connection_exit marks only displays it finds in the
  // map.
  XSetIOErrorExitHandler(display, on_connection_exit, nullptr);
  return XDisplayPtr(display);
}

bool x_connection_lost(Display* display) {
  std::lock_guard lock(registry().mutex);
  auto it = registry().lost.find(display);
  return it != registry().lost.end() && it->second;
}

}  // namespace zuvi::api::utility
