#include "zuvi/runtime/device_waits.hpp"

namespace zuvi::runtime {

namespace {
thread_local bool avoids_device_waits = false;
}  // namespace

void avoid_device_waits_on_this_thread() { avoids_device_waits = true; }
bool this_thread_avoids_device_waits() { return avoids_device_waits; }

}  // namespace zuvi::runtime
