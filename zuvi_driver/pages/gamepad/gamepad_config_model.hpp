#pragma once
// The rules of the gamepad page, without a window: the controller type and
// option switches a gamepad record holds and how they are written, binding
// an input to a key and unbinding a key in the record's map, and the text of
// the developer's raw view.
#include <QString>
#include <array>
#include <cstdint>

#include "logic/keys/key_layout.hpp"
#include "zuvi/api/zuvi_device/structures/gamepad_touch.hpp"

namespace gamepad_config {

using GamePadCfg = zuvi::api::zuvi_device::structures::GamePadCfg;

// A map slot that drives no key.
inline constexpr std::uint8_t kUnbound = 255;
// The mode of the rows of the gamepad-input tables.
inline constexpr std::int64_t kInputMode = 240;

// Written to the record as its position: 0, 1, 2.
enum class ControllerType { off, classic, xbox };

// The switches, by their bit in the option byte.
enum class Option { keyboardKeys, mappingOverride, snappyJoystick };
inline constexpr std::size_t kOptions = 3;
using Options = std::array<bool, kOptions>;

// 0 is off, 2 the Xbox type; any other value (absent: 0) shows as classic.
ControllerType controllerType(const GamePadCfg& record);
// The inputs are named by the classic table unless the record holds the
// Xbox type.
bool classicInputs(const GamePadCfg& record);
// Bits 0 to 2 of the option byte (absent: all off).
Options options(const GamePadCfg& record);
// Writes `type` and `options` into `record`; the option byte's other bits
// become 0.
void applySettings(GamePadCfg& record, ControllerType type, const Options& options);

// What a gamepad input dropped on a key did.
enum class Drop {
  bound,             // the record binds the input to the key
  ignored,           // not a gamepad input, or the record has no map
  typeOff,           // no controller type: enable one first
  unsupportedInput,  // an input the record's controller type does not have
  unsupportedIndex,  // a slot past the record's map
};
// Binds the input of `row` (a gamepad-input row: mode 240, value the slot)
// to the key at position `key` while the controller type is `type`. A key
// drives one input at most: the slots that held it are unbound first.
Drop bindInput(GamePadCfg& record, ControllerType type, int key, const KeyLayout& row);
// Unbinds `key` from every input; whether any slot held it.
bool unbindKey(GamePadCfg& record, int key);

// The developer's view of the record, one line each: the fields, all its
// bytes, its map and its points.
QString rawText(const GamePadCfg& record);

}  // namespace gamepad_config
