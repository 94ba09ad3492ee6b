#pragma once
// The names of the device's option choices, as the device options page and
// the device cards show them. Fixed texts, the same in every language.
// Single-choice tables are keyed by the choice's number, feature tables by
// the bit's value (1 << bit).
#include <QString>
#include <map>

class DeviceOptionArgs {
 public:
  using Names = std::map<int, QString>;

  static const Names& language();
  static const Names& keyboardLayout();
  // Not in speed order: 0 is 1000 Hz, 1 is 8000 Hz, 2 is 4000 Hz, 3 is 2000 Hz.
  static const Names& usbSpeed();
  static const Names& hidFeature0();
  static const Names& devFeature0();
  static const Names& devFeature1();

  // The name of a single choice; "Unknown " and the number in decimal when
  // the table has none.
  static QString choiceName(const Names& table, int number);
  // The name of a feature bit value; "Unknown " and the value in lower-case
  // hexadecimal when the table has none (bit 4 shows as "Unknown 10").
  static QString featureName(const Names& table, int bitValue);
};
