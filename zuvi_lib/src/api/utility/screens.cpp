/*
 * Finds the rectangle around all screens as a spawned task. WAYLAND_DISPLAY decides which display
 * system is asked first, and the answer is folded into one rectangle.
 */
#include "zuvi/api/utility/screens.hpp"

#include <algorithm>
#include <cstdlib>

#include "api/utility/screens/screen_fold.hpp"
#include "zuvi/runtime/worker_pool.hpp"

namespace zuvi::api::utility {
namespace {

bool under_wayland() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name && *name;
}

}  // namespace

ScreensRect fold_screens(const std::vector<ScreenGeometry>& screens) {
  // Starting from zeros keeps the origin inside: one screen at x 1920, 1920 wide, gives left 0 and
  // right 3840. No screens give all zeros.
  ScreensRect rect{0, 0, 0, 0};  // left, right, top, bottom
  for (const auto& s : screens) {
    rect[0] = std::min(rect[0], s.x);
    rect[1] = std::max(rect[1], s.x + s.width);
    rect[2] = std::min(rect[2], s.y);
    rect[3] = std::max(rect[3], s.y + s.height);
  }
  return rect;
}

runtime::Task<Result<ScreensRect>> get_screens_rect() {
  return runtime::spawn([]() -> Result<ScreensRect> {
    if (!under_wayland()) {
      auto screens = query_x11_screens();
      if (!screens) return err(screens.error());
      return fold_screens(*screens);
    }
    auto screens = query_wayland_screens();
    if (screens) return fold_screens(*screens);
    // An X server may run beside the compositor (XWayland) and still answer.
    if (auto x11 = query_x11_screens()) return fold_screens(*x11);
    // When both queries fail, the Wayland error is the one reported.
    return err(screens.error());
  });
}

}  // namespace zuvi::api::utility
