/*
 * Copies a library status into a comparable value; a missing profile stays unset, a missing
 * function layer becomes 0.
 */
#include "device_context/live_status.hpp"

LiveStatus LiveStatus::of(const zuvi::api::zuvi_device::DeviceStatus& status) {
  LiveStatus live;
  if (status.profile) live.profile = int(*status.profile);
  live.fnLayer = int(status.fn_layer.value_or(0));
  live.cpuUsage = int(status.cpu_usage);
  live.keys = status.key_status;
  return live;
}
