#pragma once
// The library's name and the version texts fixed when it was configured:
// "1.2.0.<build number>-<8-digit source revision>" and the build time in
// RFC 3339 form with the builder's UTC offset.
#include <string>

namespace zuvi::api::version {

std::string get_lib_version();
std::string get_lib_build_time();
std::string get_lib_name();

}  // namespace zuvi::api::version
