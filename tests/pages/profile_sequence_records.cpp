/*
 * Maps the fields the sequence edits to byte ranges in the firmware's records, and builds the
 * keyboard it starts from. placeOf holds the one table of places and fieldAt searches that table
 * from a byte back to its field, so both directions agree. sequenceKeyboard alters a stock analog
 * keyboard so that its profiles differ in their bytes.
 */
#include "pages/profile_sequence_records.hpp"

#include <QByteArray>
#include <random>
#include <sstream>

namespace profile_sequence {

// Positions from kKeyboardBackLedsFirstIndex on move up by kKeyboardBackLeds, past the indices of
// the back LEDs.
std::uint8_t deviceIndexOfLed(int position) {
  return std::uint8_t(position < int(zuvi::testing::kKeyboardBackLedsFirstIndex)
                          ? position
                          : position + int(zuvi::testing::kKeyboardBackLeds));
}

Place placeOf(Field field) {
  switch (field) {
    case Field::binding: return {fw::kKeys, kBindingAt, kBindingSize, "binding"};
    case Field::darkDuration: return {fw::kLeds, kDarkAt, 1, "dark duration"};
    case Field::trigger: return {fw::kAnalogV2, kTriggerAt, 2, "trigger level"};
    case Field::calibration: return {fw::kAnalogV2, kCalibrationAt, 2, "calibration"};
    case Field::effectSwitch: return {fw::kLedEffect, kEffectSwitchAt, 1, "effect switch"};
    case Field::effectSpeed: return {fw::kLedEffect, kEffectSpeedAt, 1, "effect speed"};
    case Field::effectBrightness: return {fw::kLedEffect, kEffectBrightnessAt, 1, "effect brightness"};
    case Field::slotKind: return {fw::kAdvancedKeys, kSlotKindAt, 1, "advanced key kind"};
    case Field::slotBody: return {fw::kAdvancedKeys, kSlotKindAt + 1, kSlotDelayAt - 1, "advanced key functions"};
    case Field::slotDelay: return {fw::kAdvancedKeys, kSlotDelayAt, kSlotSize - kSlotDelayAt, "toggle key delay"};
  }
  return {};
}

// Ranges are half open and the first match in kFields wins, so places in one table must not
// overlap: in kAdvancedKeys byte 0 is slotKind, 1 to 35 slotBody and 36 to 47 slotDelay.
std::optional<Field> fieldAt(std::uint8_t cmd, std::size_t offset) {
  for (Field field : kFields) {
    const Place place = placeOf(field);
    if (place.cmd == cmd && offset >= place.at && offset < place.at + place.width) return field;
  }
  return std::nullopt;
}

std::string hex(const Bytes& bytes) {
  std::ostringstream out;
  for (std::uint8_t b : bytes) out << "0123456789abcdef"[b >> 4] << "0123456789abcdef"[b & 15];
  return out.str();
}

zuvi::testing::DeviceProfile sequenceKeyboard() {
  zuvi::testing::DeviceProfile profile = zuvi::testing::analog_keyboard();
  profile.tables.at(fw::kLedEffect).records.at(0).at(kEffectSwitchAt) = 0;
  profile.keep_per_profile(fw::kAnalogV2);
  profile.keep_per_profile(fw::kLedEffect);
  for (std::size_t p = 0; p < profile.other_profiles.size(); ++p) {
    // The last byte grows by 40 in the first other profile, by 80 in the second and so on, modulo
    // 256.
    for (Bytes& record : profile.other_profiles[p].at(fw::kAnalogV2).records)
      record.back() = std::uint8_t(record.back() + 40 * (p + 1));
    Bytes& effect = profile.other_profiles[p].at(fw::kLedEffect).records.at(0);
    effect.at(effect.size() - 4) = std::uint8_t(250 - 30 * p);
  }
  const auto blink = [](zuvi::testing::RecordTable& leds) {
    for (int position : kLeds) {
      std::uint8_t& mode = leds.records.at(deviceIndexOfLed(position)).at(kLedLayerAt);
      // The high four bits stay and the low four become kBlink: 0x31 turns into 0x38.
      mode = std::uint8_t((mode & 0xF0) | kBlink);
    }
  };
  blink(profile.tables.at(fw::kLeds));
  for (auto& own : profile.other_profiles) blink(own.at(fw::kLeds));
  return profile;
}

std::uint64_t sequenceSeed() {
  // Text that is no number gives seed 0, as toULongLong returns 0 on failure; a drawn seed has at
  // most nine digits.
  if (const QByteArray asked = qgetenv("ZUVI_SEQUENCE_SEED"); !asked.isEmpty()) return asked.toULongLong();
  std::random_device entropy;
  return (std::uint64_t(entropy()) << 32 | entropy()) % 1000000000;
}

}  // namespace profile_sequence
