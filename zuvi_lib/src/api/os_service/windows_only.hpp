#pragma once

namespace zuvi::api::os_service {

// The shared message text for code that is meant for Windows.
inline constexpr const char* kWindowsOnly = "This program is only intended to run on Windows.";

}  // namespace zuvi::api::os_service
