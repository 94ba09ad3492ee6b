#pragma once
// Removing the program's operating-system service exists on Windows only;
// here it always fails with a message the program can show.
#include "zuvi/result.hpp"

namespace zuvi::api::os_service::uninstall {

Result<void> uninstall_service();

}  // namespace zuvi::api::os_service::uninstall
