#pragma once
// Hands watched-file texts to the program on one library thread, in order.
// Only the newest undelivered text is kept: a program that answers slowly
// gets the file's latest state next, never a backlog, and the library's
// threads and memory do not grow with the number of changes.
#include <string>

#include "zuvi/api/utility/safe_callback.hpp"

namespace zuvi::api::utility {

// Drops the text not yet delivered. Called once the old watch has ended, so
// that nothing of it reaches the program afterwards.
void drop_pending_change();

// Queues `text` for `callback`, replacing a text not yet delivered.
void deliver_change(SafeCallbackString callback, std::string text);

}  // namespace zuvi::api::utility
