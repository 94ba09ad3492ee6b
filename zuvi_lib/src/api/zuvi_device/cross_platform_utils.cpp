/*
 * Gives wall-clock milliseconds since the epoch, which can jump when the system clock is set.
 */
#include "zuvi/api/zuvi_device/cross_platform_utils.hpp"

#include <chrono>

namespace zuvi::api::zuvi_device::cross_platform_utils {

std::uint64_t now_millis() {
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  // Before the epoch the unsigned cast would give a huge number.
  if (since_epoch.count() < 0) return 0;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
}

}  // namespace zuvi::api::zuvi_device::cross_platform_utils
