#pragma once
// The names of the device's option choices, the same in every language.
#include <QString>
#include <map>

struct DeviceOptionArgs {
  // OptionalBytes::usb_speed: the numbers are not in the order of the speeds.
  static const std::map<int, QString>& usbSpeed();
};
