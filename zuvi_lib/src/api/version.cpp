#include "zuvi/api/version.hpp"

#include "zuvi_build_info.hpp"  // generated at configure time

namespace zuvi::api::version {

std::string get_lib_version() {
  // Appended in place: GCC 12 takes `std::string(...) + "."` here for a copy
  // out of the string's bounds.
  std::string version = build_info::kLibVersion;
  version.append(".").append(build_info::kBuildNumber).append("-").append(build_info::kSourceRevision);
  return version;
}

std::string get_lib_build_time() { return build_info::kBuildTime; }

std::string get_lib_name() { return "zuvi_lib"; }

}  // namespace zuvi::api::version
