#pragma once
// Watching one file: after each change the whole file is handed to the
// callback as UTF-8 text. One file at a time; a new call replaces the watch.
#include <string>

#include "zuvi/api/utility/safe_callback.hpp"

namespace zuvi::api::utility {

void sub_file_change(std::string path, SafeCallbackString callback);

}  // namespace zuvi::api::utility
