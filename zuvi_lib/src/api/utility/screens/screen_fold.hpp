#pragma once
// One screen's place on the desktop and the fold of all screens into the
// rectangle that get_screens_rect answers.
#include <cstdint>
#include <vector>

#include "zuvi/api/utility/screens.hpp"
#include "zuvi/result.hpp"

namespace zuvi::api::utility {

struct ScreenGeometry {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

ScreensRect fold_screens(const std::vector<ScreenGeometry>& screens);

// The screens as the display systems report them.
Result<std::vector<ScreenGeometry>> query_x11_screens();
Result<std::vector<ScreenGeometry>> query_wayland_screens();

}  // namespace zuvi::api::utility
