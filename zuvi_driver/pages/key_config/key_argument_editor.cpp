/*
 * Picks the widget that edits a key binding's argument from the argument's type, and translates
 * between that widget's choices and stored bytes. On the way in, the current bytes are read from
 * the value at the slot's place. On the way out, each widget's callback ends in the write function
 * with a list of bytes that starts at the same place. The value passed in is only read for the
 * first display; storing a change is left to the write function.
 */
#include "pages/key_config/key_argument_editor.hpp"

#include <algorithm>
#include <utility>

#include "device_context/device_configuration.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/common/options/custom.hpp"
#include "widgets/key_options/fn_layers_dropdown.hpp"
#include "widgets/key_options/indicator_led.hpp"
#include "widgets/key_options/joystick_axis.hpp"
#include "widgets/key_options/keyboard_keys.hpp"
#include "widgets/key_options/media.hpp"
#include "widgets/key_options/mouse_keys.hpp"
#include "widgets/key_options/password.hpp"
#include "widgets/key_options/texts.hpp"

namespace {

using namespace key_option_list;

// Key indexes of the gamepad's inputs that a key can press.
constexpr std::pair<std::int64_t, std::int64_t> kJoystickKeyRange{0, 156};

// "m" and "g" per key of a key group (a single key is a group of one).
QString keyKinds(const ParamOption& argument) {
  QString kinds;
  for (const auto& item : argument.items) kinds += item.first;
  return kinds;
}

// The bytes of `value` at `place`.
std::vector<int> bytesFrom(const KeyValueBytes& value, const ArgPlace& place) {
  std::vector<int> bytes;
  // Stops at the end of the value as well as at the width, so a place reaching past the end gives
  // fewer bytes.
  for (int j = 0; j < place.width && place.offset + j < int(value.size()); ++j)
    bytes.push_back(value[std::size_t(place.offset + j)]);
  return bytes;
}

QWidget* choiceEditor(const ArgumentSlot& slot, const KeyValueBytes& value, int mode, WriteArgument write) {
  std::vector<std::pair<QString, int>> options;
  for (const auto& [text, optionValue] : slot.argument.items) options.emplace_back(text, int(optionValue));
  const bool single = slot.argument.type == ParamType::singleSlection;
  // The chosen values take one byte each from the offset, as many as the
  // mode leaves room for.
  const std::size_t room = std::size_t(std::max(ArgLayout::byteBudget(mode) - slot.place.offset, 1));
  // Room is at least 1: a budget of 4 with offset 2 leaves 2, while offset 4 still gives 1.
  return new CustomOptions(slot.argument.name, std::move(options), {int(value[std::size_t(slot.place.offset)])}, single,
                           [write = std::move(write), room](const std::vector<int>& values) {
                             // With room for 2, the choices 5, 7 and 9 are written as 5 and 7; the
                             // rest is dropped so that it cannot run past the mode's bytes.
                             write(std::vector<int>(values.begin(), values.begin() + std::min(room, values.size())));
                           });
}

}  // namespace

QWidget* buildArgumentEditor(DeviceConfiguration& config, const ArgumentSlot& slot, const KeyValueBytes& value,
                             int mode, WriteArgument write) {
  const ParamOption& argument = slot.argument;
  // Read before the type is looked at, so the offset must lie inside the value for every type,
  // even those that do not use this byte.
  const int byte = value[std::size_t(slot.place.offset)];
  // Holds its own copy of write, so moving write into choiceEditor below does not empty it.
  const auto oneByte = [write](int chosen) { write({chosen}); };
  switch (argument.type) {
    case ParamType::modifierKey:
    case ParamType::standardKey:
    case ParamType::multiKey:
      // A key group can span several bytes, so the picker gets all bytes of the place and writes
      // its list directly.
      return new KeyboardKeyOptions(argument.name, keyKinds(argument), bytesFrom(value, slot.place), write);
    case ParamType::u8:
    case ParamType::i8:
    case ParamType::u16:
    case ParamType::i16:
    case ParamType::u32:
    case ParamType::i32:
      return new NumberOptions(
          ArgLayout::readNumber(value, slot.place, argument.type), argument.name,
          [write, place = slot.place, mode](std::int64_t number) {
            // The number is laid out in a zeroed scratch value and just the bytes of its place are
            // cut out: a number two bytes wide at offset 1 hands on bytes 1 and 2. If writeNumber
            // reports false, nothing is written.
            KeyValueBytes bytes{};
            if (ArgLayout::writeNumber(bytes, mode, place, number)) write(bytesFrom(bytes, place));
          },
          numberRange(argument.type, mode));
    case ParamType::joysitckKey:
      // The range ends at 156, so the number fits in the one byte written.
      return new NumberOptions(byte, argument.name, [write](std::int64_t number) { write({int(number)}); },
                               kJoystickKeyRange);
    case ParamType::mouseKey:
      return new MouseKeyOptions(argument.name, byte, write);
    case ParamType::mediaKey:
      return new MediaOptions(argument.name, byte, oneByte);
    case ParamType::joystickAxis:
      return new JoystickAxisOptions(argument.name, byte, oneByte);
    case ParamType::password:
      return new PasswordOptions(argument.name, byte, config, oneByte);
    case ParamType::string:
      return new TextsOptions(argument.name, byte, config, write);
    case ParamType::indicatorLed:
      return new IndicatorLedOptions(argument.name, byte, oneByte);
    case ParamType::fnLayer:
      return new FnLayersDropdown(argument.name, byte, config, oneByte);
    case ParamType::singleSlection:
    case ParamType::multiSelection:
      return choiceEditor(slot, value, mode, std::move(write));
  }
  // Reached when no case matches the type; the caller then gets no widget.
  return nullptr;
}
