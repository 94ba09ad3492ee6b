#pragma once
// Where a drawn keyboard and a function-layer strip read the open device's
// live status (pressed keys, active function layer). Reading it makes no
// device request: the library keeps the status from the device's broadcasts.
// The configuration frame hands its own source to its pages; a source may
// throw when there is no device to read.
#include <functional>

#include "zuvi/api/zuvi_device/device.hpp"

using DeviceStatusSource = std::function<zuvi::api::zuvi_device::DeviceStatus()>;

// The live status of `device`.
inline DeviceStatusSource statusOf(zuvi::api::zuvi_device::device::ZuviDevice device) {
  return [device] { return device.get_status(); };
}
