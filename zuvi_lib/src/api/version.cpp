#include "zuvi/api/version.hpp"

#include "zuvi_build_info.hpp"  // generated at configure time

namespace zuvi::api::version {

std::string get_lib_version() {
  return std::string(build_info::kLibVersion) + "." + build_info::kBuildNumber + "-" +
         build_info::kSourceRevision;
}

std::string get_lib_build_time() { return build_info::kBuildTime; }

std::string get_lib_name() { return "zuvi_lib"; }

}  // namespace zuvi::api::version
