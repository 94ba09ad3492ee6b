#pragma once
// What the pages follow of the open device's live status: the status the
// library keeps from the device's broadcasts, less the key-travel samples
// (the analog page reads those itself, at its own rate).
#include <cstdint>
#include <map>
#include <optional>

#include "zuvi/api/zuvi_device/device_status.hpp"

// Per key index, whether the device last reported it pressed.
using KeyStatus = std::map<std::uint8_t, bool>;

struct LiveStatus {
  std::optional<int> profile;
  int fnLayer = 0;
  int cpuUsage = 0;
  KeyStatus keys;

  bool operator==(const LiveStatus&) const = default;

  static LiveStatus of(const zuvi::api::zuvi_device::DeviceStatus& status);
};
