#pragma once
#include <cstdint>

namespace zuvi::api::zuvi_device::cross_platform_utils {

// Milliseconds since the UNIX epoch; 0 for a clock set before it.
std::uint64_t now_millis();

}  // namespace zuvi::api::zuvi_device::cross_platform_utils
