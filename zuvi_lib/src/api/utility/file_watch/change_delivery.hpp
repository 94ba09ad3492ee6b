#pragma once
// Hands watched-file texts to the program on one library thread, in order.
// Only the newest undelivered text is kept: a program that answers slowly
// gets the file's latest state next, never a backlog, and the library's
// threads and memory do not grow with the number of changes.
#include <cstdint>
#include <string>

#include "zuvi/api/utility/safe_callback.hpp"

namespace zuvi::api::utility {

// From this call on, texts of any other watch are dropped undelivered.
void begin_delivering_watch(std::uint64_t watch_id);

// Queues `text` for `callback`, replacing a text not yet delivered.
void deliver_change(std::uint64_t watch_id, SafeCallbackString callback, std::string text);

}  // namespace zuvi::api::utility
