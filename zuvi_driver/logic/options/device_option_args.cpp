/*
 * Holds the fixed name tables for option numbers and feature bits, and looks names up in them.
 * Each table is a local static, built on its first use and then shared by reference. The two
 * look-ups use one helper and differ only in how they write a key the table lacks.
 */
#include "logic/options/device_option_args.hpp"

namespace {

QString nameOr(const DeviceOptionArgs::Names& table, int key, const QString& unknown) {
  // find() leaves the table as it is; operator[] would add an empty name for a missing key and
  // cannot be used on a const map.
  const auto found = table.find(key);
  return found == table.end() ? QStringLiteral("Unknown ") + unknown : found->second;
}

}  // namespace

const DeviceOptionArgs::Names& DeviceOptionArgs::language() {
  static const Names names = {{0, QStringLiteral("中文")},
                              {1, QStringLiteral("English")},
                              {2, QStringLiteral("日本語")},
                              {3, QStringLiteral("한국어")}};
  return names;
}

const DeviceOptionArgs::Names& DeviceOptionArgs::keyboardLayout() {
  static const Names names = {{0, QStringLiteral("ANSI")},
                              {1, QStringLiteral("AZERTY")},
                              {2, QStringLiteral("ISO")},
                              {3, QStringLiteral("JIS")},
                              {4, QStringLiteral("Linux/MAC")}};
  return names;
}

const DeviceOptionArgs::Names& DeviceOptionArgs::usbSpeed() {
  static const Names names = {{0, QStringLiteral("1000hz")},
                              {1, QStringLiteral("8000hz")},
                              {2, QStringLiteral("4000hz")},
                              {3, QStringLiteral("2000hz")}};
  return names;
}

const DeviceOptionArgs::Names& DeviceOptionArgs::hidFeature0() {
  // The keys are single bits, so a caller must look up one bit at a time: the combined value 3 (1
  // + 2) has no entry and gives "Unknown 3".
  static const Names names = {{1, QStringLiteral("Mouse")},
                              {2, QStringLiteral("Media")},
                              {4, QStringLiteral("Gamepad(only keys)")},
                              {8, QStringLiteral("Absolute Mouse")},
                              {32, QStringLiteral("Dial")},
                              {64, QStringLiteral("Joystick")}};
  return names;
}

const DeviceOptionArgs::Names& DeviceOptionArgs::devFeature0() {
  // The same name can stand for another bit than in hidFeature0(): "Joystick" is 2 here and 64
  // there, "Dial" 16 here and 32 there. A bit must be looked up in its own table.
  static const Names names = {{1, QStringLiteral("Boot delay")},
                              {2, QStringLiteral("Joystick")},
                              {8, QStringLiteral("Disable LED")},
                              {16, QStringLiteral("Dial")},
                              {32, QStringLiteral("AZERTY")}};
  return names;
}

const DeviceOptionArgs::Names& DeviceOptionArgs::devFeature1() {
  static const Names names = {{1, QStringLiteral("Disable Bottom Deadzone")}};
  return names;
}

QString DeviceOptionArgs::choiceName(const Names& table, int number) {
  // A number past the end of a table, such as 5 for keyboardLayout(), gives "Unknown 5".
  return nameOr(table, number, QString::number(number));
}

QString DeviceOptionArgs::featureName(const Names& table, int bitValue) {
  // Base 16 is written without prefix or padding: 128, which hidFeature0() lacks, gives "Unknown
  // 80".
  return nameOr(table, bitValue, QString::number(bitValue, 16));
}
