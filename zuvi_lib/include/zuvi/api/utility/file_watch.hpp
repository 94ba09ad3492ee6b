#pragma once
// Watching one file: after each change the whole file is handed to the
// callback as UTF-8 text (a file that cannot be read, or is not UTF-8, gives
// no call). One file at a time; a new call replaces the watch. Texts reach
// the program in order on one library thread; one that answers slowly gets
// the newest text next, not every text in between. Failures are logged and
// retried once a second, never reported to the caller.
#include <string>

#include "zuvi/api/utility/safe_callback.hpp"

namespace zuvi::api::utility {

void sub_file_change(std::string path, SafeCallbackString callback);

}  // namespace zuvi::api::utility
