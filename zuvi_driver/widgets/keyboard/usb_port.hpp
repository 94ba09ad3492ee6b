#pragma once
// A USB port mark of the drawn keyboard: the side of the keyboard it sits on
// (0 top, 1 right, 2 bottom, 3 left) and where along that side, 1 to 99 (from
// the left on the top and bottom, from the top on the left and right). Other
// values are kept as they are but draw no mark.
#include <optional>
#include <vector>

#include "zuvi/api/zuvi_device/structures/device_info.hpp"

struct UsbPort {
  int side = 0;
  int position = 0;
  bool operator==(const UsbPort&) const = default;
};

using UsbPorts = std::vector<UsbPort>;

// The two port marks the device information gives; (0, 0), which draws no
// mark, for a port it does not describe.
inline UsbPorts usbPortsOf(const std::optional<zuvi::api::zuvi_device::structures::DeviceInfo>& info) {
  if (!info) return {UsbPort{}, UsbPort{}};
  return {UsbPort{info->usb0_ori().value_or(0), info->usb0_offset().value_or(0)},
          UsbPort{info->usb1_ori().value_or(0), info->usb1_offset().value_or(0)}};
}
