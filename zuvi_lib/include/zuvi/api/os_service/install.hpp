#pragma once
// Installing the program as an operating-system service exists on Windows
// only; here it always fails with a message the program can show.
#include <string>

#include "zuvi/result.hpp"

namespace zuvi::api::os_service::install {

Result<void> install_service(std::string path);

}  // namespace zuvi::api::os_service::install
