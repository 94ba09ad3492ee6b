#pragma once
// The combined geometry of all screens: [left, right, top, bottom] of their
// union in desktop pixels, each bound folded from 0 (so the origin always
// lies inside). Read from the Wayland outputs when the program runs under
// Wayland, else from X11 RandR; fails with the display system's message.
#include <array>
#include <cstdint>

#include "zuvi/result.hpp"
#include "zuvi/runtime/task.hpp"

namespace zuvi::api::utility {

using ScreensRect = std::array<std::int32_t, 4>;

runtime::Task<Result<ScreensRect>> get_screens_rect();

}  // namespace zuvi::api::utility
