/*
 * Keeps two flags per thread, both false at first. A thread can set them only for itself, and
 * nothing here clears them again.
 */
#include "zuvi/runtime/device_waits.hpp"

namespace zuvi::runtime {

namespace {
thread_local bool avoids_device_waits = false;
thread_local bool writes_only_own_requests = false;
}  // namespace

void avoid_device_waits_on_this_thread() { avoids_device_waits = true; }
bool this_thread_avoids_device_waits() { return avoids_device_waits; }

void write_only_own_requests_on_this_thread() { writes_only_own_requests = true; }
bool this_thread_writes_only_own_requests() { return writes_only_own_requests; }

}  // namespace zuvi::runtime
