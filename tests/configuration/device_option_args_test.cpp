// The fixed names of the device's option choices.
#include <gtest/gtest.h>

#include "logic/options/device_option_args.hpp"
#include "pages/device_options/device_options.hpp"

namespace {

// The position is the choice's number, so sorting the list by speed would give choices 1 and 3
// each other's names.
TEST(DeviceOptionNames, UsbSpeedsAreNotInSpeedOrder) {
  const auto& speeds = DeviceOptionArgs::usbSpeed();
  // Checked first because the lines below read up to index 3.
  ASSERT_EQ(speeds.size(), 4u);
  EXPECT_EQ(speeds.at(0), "1000hz");
  EXPECT_EQ(speeds.at(1), "8000hz");
  EXPECT_EQ(speeds.at(2), "4000hz");
  EXPECT_EQ(speeds.at(3), "2000hz");
}

// choiceName takes a position and prints an unknown one in decimal, while featureName takes the
// bit's value, not its index: 8 means bit 3.
TEST(DeviceOptionNames, UnknownChoicesAndBitsAreNamedByTheirNumber) {
  EXPECT_EQ(DeviceOptionArgs::choiceName(DeviceOptionArgs::keyboardLayout(), 4), "Linux/MAC");
  EXPECT_EQ(DeviceOptionArgs::choiceName(DeviceOptionArgs::keyboardLayout(), 5), "Unknown 5");
  EXPECT_EQ(DeviceOptionArgs::choiceName(DeviceOptionArgs::language(), 0), QString::fromUtf8("中文"));
  EXPECT_EQ(DeviceOptionArgs::featureName(DeviceOptionArgs::hidFeature0(), 8), "Absolute Mouse");
  // Bit 4 (value 16) has no name: its value in hexadecimal.
  EXPECT_EQ(DeviceOptionArgs::featureName(DeviceOptionArgs::hidFeature0(), 16), "Unknown 10");
  // 128 is 0x80, printed without the prefix.
  EXPECT_EQ(DeviceOptionArgs::featureName(DeviceOptionArgs::devFeature0(), 128), "Unknown 80");
  EXPECT_EQ(DeviceOptionArgs::featureName(DeviceOptionArgs::devFeature1(), 1), "Disable Bottom Deadzone");
}

}  // namespace
