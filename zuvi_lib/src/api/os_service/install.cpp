#include "zuvi/api/os_service/install.hpp"

#include "api/os_service/windows_only.hpp"

namespace zuvi::api::os_service::install {

Result<void> install_service(std::string) { return err(std::string(kWindowsOnly)); }

}  // namespace zuvi::api::os_service::install
