/*
 * Gives the USB speed names from one map, built at the first call and shared by reference.
 */
#include "widgets/device_options/device_option_args.hpp"

const std::map<int, QString>& DeviceOptionArgs::usbSpeed() {
  static const std::map<int, QString> names{
      {0, QStringLiteral("1000hz")},
      {1, QStringLiteral("8000hz")},
      {2, QStringLiteral("4000hz")},
      {3, QStringLiteral("2000hz")},
  };
  return names;
}
