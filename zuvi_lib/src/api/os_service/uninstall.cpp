#include "zuvi/api/os_service/uninstall.hpp"

#include "api/os_service/windows_only.hpp"

namespace zuvi::api::os_service::uninstall {

Result<void> uninstall_service() { return err(std::string(kWindowsOnly)); }

}  // namespace zuvi::api::os_service::uninstall
