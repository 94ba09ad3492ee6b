/*
 * Converts between element positions and points in the preview box, and times the pulls.
 */
#include "pages/lcd_screen/screen_stream_model.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pages/lcd_screen/lcd_draw_data_types.hpp"

namespace screen_stream {

QSize boxSize(QSize screen) { return screen + QSize(2 * kMargin, 2 * kMargin); }

std::uint32_t frameLength(QSize screen) {
  return std::uint32_t(std::max(0, screen.width())) * std::uint32_t(std::max(0, screen.height())) * 2;
}

QPoint gizmoAt(int x, int y) { return {x + kMargin, y + kMargin}; }

std::pair<std::int16_t, std::int16_t> siteAt(QPointF point) {
  const auto site = [](double at) {
    // Truncated before the margin is taken off: 31.5 gives 31 - 32 = -1. Clamping happens while
    // still a double, as an out-of-range cast is undefined.
    const double value = std::trunc(at) - kMargin;
    return std::int16_t(std::clamp(value, double(std::numeric_limits<std::int16_t>::min()),
                                   double(std::numeric_limits<std::int16_t>::max())));
  };
  return {site(point.x()), site(point.y())};
}

bool hasGizmo(int type) { return type != lcd_elements::kNone && type != lcd_elements::kClear; }

// At 40,000 microseconds the next multiple is 66,668, so the wait is 26,668, rounded up to 27 ms.
std::chrono::milliseconds delayToNextPull(std::chrono::microseconds sinceStart) {
  const auto next = kFramePeriod * (sinceStart / kFramePeriod + 1);
  return std::chrono::ceil<std::chrono::milliseconds>(next - sinceStart);
}

}  // namespace screen_stream
