// Every key mode end to end: its spec parses and fits the value bytes, a
// binding made from its arguments is named, and where the palette names it,
// its palette row gives the binding back.
#include <gtest/gtest.h>

#include "keys_test_support.hpp"
#include "logic/keys/key_arg_layout.hpp"
#include "logic/keys/key_mode_args.hpp"
#include "logic/keys/key_names.hpp"
#include "logic/keys/script_key_binding.hpp"

using namespace Qt::StringLiterals;
using zuvi::api::zuvi_device::structures::KeyData;

namespace {

// A typical value of one argument byte.
std::uint8_t typicalByte(const ParamOption& option, int key) {
  // The result only has to be plausible for its type. key is the byte's index within its option
  // and matters only for multiKey.
  switch (option.type) {
    case ParamType::singleSlection:
    case ParamType::multiSelection:
      return std::uint8_t(option.items.front().second);
    case ParamType::modifierKey:
      return 0x02;
    case ParamType::multiKey:
      // The item named m takes the same modifier byte as above. The others get 4 + key, so
      // neighbouring bytes differ and a swapped position would show.
      return option.items[key].first == u"m"_s ? 0x02 : std::uint8_t(4 + key);
    case ParamType::standardKey:
      return 4;
    case ParamType::mediaKey:
      return 12;
    case ParamType::joystickAxis:
      return 4;
    case ParamType::indicatorLed:
      return 2;
    default:
      return 1;
  }
}

class EveryBindingTest : public KeysTest {};

TEST_F(EveryBindingTest, EveryModeParsesFitsIsNamedAndFindsItsRow) {
  const AppL10n en = l10nOf("en");
  // Runs through every value a mode byte can have, including those that no key uses.
  for (int mode = 0; mode < 256; ++mode) {
    const QString spec = KeyMode2Args::getArgs(en, mode, 2);
    // Mode 31 has no arguments and so an empty spec, but it is a known mode and must still get a
    // name.
    const bool listed = !spec.isEmpty() || mode == 31;
    SCOPED_TRACE("mode " + std::to_string(mode) + " spec " + spec.toStdString());

    KeyValueBytes value{};
    // Script modes are encoded first, and the argument bytes below are then written over this
    // value. Mode 240 is given 99, the others their distance from 64.
    if (ScriptKeyBinding::isScriptMode(mode)) {
      const auto script = ScriptKeyBinding::encode(value, 0, mode == 240 ? 99 : mode - 64);
      ASSERT_TRUE(script.ok());
      value = script->value;
    }
    if (!spec.isEmpty()) {
      const auto parsed = ParamParser::parse(spec);
      ASSERT_TRUE(parsed.ok()) << parsed.error().toStdString();
      const QList<ArgPlace> places = ArgLayout::place(parsed->options, mode);
      // Usually there is one place per option, but mode 240 always has three, however many options
      // its spec lists.
      const qsizetype expectedPlaces = mode == 240 ? 3 : parsed->options.size();
      ASSERT_EQ(places.size(), expectedPlaces);
      for (const ArgPlace& place : places) {
        const ParamOption& option = parsed->options[place.option];
        // An option may cover several bytes. They are written one at a time, so each offset is
        // checked for fitting the value.
        for (int i = 0; i < place.width; ++i) {
          const std::uint8_t byte = typicalByte(option, i);
          ASSERT_TRUE(ArgLayout::writeBytes(value, mode, place.offset + i, std::span(&byte, 1)));
        }
      }
    }

    const KeyData data = binding(mode, {value[0], value[1], value[2], value[3]});
    const QString name = KeyNames::buildKeyName(en, data, 2);
    // The unknown text must appear exactly for the unlisted modes. It is compared in English,
    // which is why the strings are loaded for en.
    EXPECT_EQ(name.startsWith(u"Unknown key binding"_s), !listed) << name.toStdString();
    EXPECT_FALSE(name.isEmpty());

    // Modes 0, 2, 3 and 59 have rows for some values only (the palette's
    // own rows are checked in PaletteConversion).
    const auto row = KeyLayout::devKeyData2KeyLayout(data);
    const bool alwaysNamed = ScriptKeyBinding::isScriptMode(mode) || mode == 4 || mode == 6 || mode == 9 ||
                             mode == 10 || mode == 128 || mode == 129;
    // Modes named here must have a row, and modes the palette lacks must have none. The rest may
    // go either way, since their row depends on the value.
    if (alwaysNamed) {
      ASSERT_TRUE(row);
    } else if (!KeyLayout::mode2KeyLayouts().contains(mode)) {
      ASSERT_FALSE(row);
    }
    if (!row) continue;
    EXPECT_EQ(row->mode, mode);
    // Filled with 0xEE so that a byte the conversion forgets to write keeps that value and shows
    // up in the comparison below.
    const KeyData back = binding(0xEE, {0xEE, 0xEE, 0xEE, 0xEE});
    KeyLayout::keyLayout2DevKeyData(*row, back);
    // Compares rows and not raw bytes: the binding written from the row must lead back to the same
    // row.
    EXPECT_EQ(KeyLayout::devKeyData2KeyLayout(back), row);
  }
}

}  // namespace
