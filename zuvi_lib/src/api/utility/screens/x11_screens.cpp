// Screen geometry under X11: the RandR monitors of the default screen (the
// server makes one for every active output unless the user grouped outputs
// into monitors of their own).
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include "api/utility/screens/screen_fold.hpp"
#include "api/utility/x11_display.hpp"

namespace zuvi::api::utility {

Result<std::vector<ScreenGeometry>> query_x11_screens() {
  auto display = open_x_display();
  if (!display) return err(display.error());
  Display* dpy = display->get();

  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(dpy, &event_base, &error_base) ||
      !XRRQueryVersion(dpy, &major, &minor) || major < 1 || (major == 1 && minor < 5))
    return err(std::string("The X server does not offer RandR 1.5 monitors"));

  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(dpy, DefaultRootWindow(dpy), True, &count);
  std::vector<ScreenGeometry> screens;
  if (monitors) {
    for (int i = 0; i < count; ++i)
      screens.push_back({monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height});
    XRRFreeMonitors(monitors);
  }
  if (x_connection_lost(dpy)) return err(std::string("The X server went away"));
  return screens;
}

}  // namespace zuvi::api::utility
