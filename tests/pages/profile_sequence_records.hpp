#pragma once
// The records the profile sequence edits on the analog keyboard: where each
// edited field lies, the keyboard its profiles start from, and the seed.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "support/emulated_firmware/device_profiles.hpp"
#include "zuvi/api/zuvi_device/device.hpp"

namespace profile_sequence {

using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::testing::Bytes;
namespace fw = zuvi::testing::fw_cmd;

constexpr int kSequencesPerRun = 3;
constexpr int kStepsPerSequence = 400;
constexpr std::uint8_t kProfiles = 4;

// Where the edited fields lie in the firmware's records.
constexpr std::size_t kBindingAt = 16;  // a key's binding on layer 0: its mode byte, 3 bytes, 4 values
constexpr std::size_t kBindingSize = 8;
constexpr std::size_t kRepeatAt = kBindingAt + 5;  // a media key's repeat time, after its media key
constexpr std::uint8_t kMediaMode = 3;
constexpr std::uint8_t kSlotMode = 31;            // a binding that points at an advanced key's slot
constexpr std::size_t kLedLayerAt = 16;           // an LED's behaviour on layer 0
constexpr std::size_t kDarkAt = kLedLayerAt + 3;  // its dark duration
constexpr std::uint8_t kBlink = 8;                // the LED mode that has a dark duration
constexpr std::size_t kCalibrationAt = 6;         // an analog key's calibration, u16
constexpr std::uint16_t kCalibrating = 0xFFFF;
constexpr std::size_t kTriggerAt = 12;            // its trigger level, µm
constexpr std::size_t kEffectSwitchAt = 3;        // the LED effect on or off
constexpr std::size_t kEffectSpeedAt = 6;
constexpr std::size_t kEffectBrightnessAt = 7;
constexpr std::size_t kSlotKindAt = 0;            // an advanced key's kind
constexpr std::uint8_t kToggleKey = 4;
constexpr std::size_t kSlotFunctionAt = 4;        // its first function: the key's own binding
constexpr std::size_t kSlotDelayAt = 36;          // a toggle key's delay
constexpr std::size_t kSlotSize = 48;

// The records the sequence edits: keys (the key page's and the device's
// index), LEDs (their place on the light page), analog keys and the keys
// that get a toggle key.
constexpr std::array<int, 6> kKeys = {1, 5, 20, 33, 46, 58};
constexpr std::array<int, 5> kLeds = {2, 14, 31, 44, 60};
constexpr std::array<int, 5> kAnalogKeys = {0, 7, 21, 35, 66};
constexpr std::array<int, 3> kToggleKeys = {31, 32, 40};
// Key modes whose choice writes the key's record alone.
constexpr std::array<int, 8> kModes = {1, 2, 3, 4, 5, 6, 7, 13};
// The tables each profile keeps its own.
constexpr std::array<std::uint8_t, 5> kOwnTables = {fw::kKeys, fw::kLeds, fw::kAnalogV2, fw::kLedEffect,
                                                    fw::kAdvancedKeys};


// A field of a record that the sequence changes.
enum class Field {
  binding,       // a key's binding on layer 0
  darkDuration,  // an LED's on layer 0
  trigger,
  calibration,   // an analog key's
  effectSwitch,
  effectSpeed,
  effectBrightness,  // the LED effect's
  slotKind,
  slotBody,      // an advanced key's kind, keys and functions
  slotDelay,     // and a toggle key's delay
};
constexpr std::array<Field, 10> kFields = {Field::binding,     Field::darkDuration, Field::trigger,
                                           Field::calibration, Field::effectSwitch, Field::effectSpeed,
                                           Field::effectBrightness, Field::slotKind, Field::slotBody,
                                           Field::slotDelay};

struct Place {
  std::uint8_t cmd;
  std::size_t at;
  std::size_t width;
  const char* name;
};




inline int u16At(const Bytes& record, std::size_t at) { return record.at(at) | record.at(at + 1) << 8; }



// What the program logs when a flow of the device's work is cut short as the
// device leaves the profile it was started on, and when a writer drops the
// writes of a profile left.
constexpr std::array<const char*, 4> kCutShort = {
    "the device left the profile of the calibration", "Clear calibration: the device left its profile",
    "Restore: the device left its profile", "Writes edited on a profile the device has left were dropped"};

// The index the keyboard's device lists key LED `position` at.
std::uint8_t deviceIndexOfLed(int position);

Place placeOf(Field field);

// The field of `cmd` that holds byte `offset`; none for the bytes the
// sequence leaves as each profile's factory set them.
std::optional<Field> fieldAt(std::uint8_t cmd, std::size_t offset);

std::string hex(const Bytes& bytes);

// The keyboard of the sequence: its profiles keep analog records and an LED
// effect of their own too (each a little different, so that a record
// written into the wrong profile shows), its LED effect is off and the LEDs
// it edits blink on layer 0 in every profile, so that the light page offers
// their dark duration.
zuvi::testing::DeviceProfile sequenceKeyboard();

// The seed of one sequence: the one asked for, or a new one.
std::uint64_t sequenceSeed();

}  // namespace profile_sequence
