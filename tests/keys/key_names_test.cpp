// Names of media keys, mouse buttons and axes, and the labels of bindings.
#include "logic/keys/key_names.hpp"

#include <gtest/gtest.h>

#include "keys_test_support.hpp"
#include "l10n/custom_translation_loader.hpp"
#include "logic/keys/joystick_axis.hpp"
#include "logic/keys/media_key.hpp"
#include "logic/keys/mouse_key.hpp"

using namespace Qt::StringLiterals;

namespace {

// Checks the names given to media keys, mouse buttons and axes, then the whole labels built from a
// binding's mode and value bytes, in which the same names turn up again. What a label says also
// depends on state held outside the calls: the display mode of the texts, the loaded custom
// translations and the selected keyboard layout. Some tests change that state and do not put it
// back in their own bodies, so the expected texts hold only when a test starts from the defaults.
class NameTablesTest : public KeysTest {};

TEST_F(NameTablesTest, MediaMouseAndAxisNames) {
  const AppL10n en = l10nOf("en");
  EXPECT_EQ(MediaKey::keys().size(), 30);
  EXPECT_EQ(MediaKey::keys().front(), 1);
  // Known numbers run from 1 to 30. Others, 0 and negative ones included, get "Media" and the
  // number as given.
  const std::pair<int, QString> media[] = {
      {0, u"Media 0"_s},   {31, u"Media 31"_s},     {-3, u"Media -3"_s},     {1, u"Brightness+"_s},
      {2, u"Brightness-"_s}, {9, u"Bass"_s},        {10, u"Volume+"_s},      {13, u"Stop"_s},
      {17, u"Bass-"_s},    {18, u"Treble+"_s},      {30, u"WWW Favorites"_s},
  };
  for (const auto& [number, name] : media) EXPECT_EQ(MediaKey::keyName(en, number), name) << number;
  const auto all = MediaKey::getAllKeys(en);
  ASSERT_EQ(all.size(), 30);
  // Index 11 is key 12, because the list starts at key 1.
  EXPECT_EQ(all[11], std::make_pair(12, u"Play/Pause"_s));

  EXPECT_EQ(MouseKey::keys(), (QList<int>{1, 2, 4, 8, 16, 32, 64}));
  // Mouse buttons are bits, numbered by position: 8 is the fourth bit, hence "Button 4", and 64
  // the seventh. A number that is not in the key list is shown as it is, so 3 is "Button 3" and
  // not the first two buttons.
  const std::pair<int, QString> mouse[] = {
      {1, u"Left Button"_s}, {4, u"Middle Button"_s}, {8, u"Button 4"_s},
      {64, u"Button 7"_s},   {3, u"Button 3"_s},      {128, u"Button 128"_s},
  };
  for (const auto& [bit, name] : mouse) EXPECT_EQ(MouseKey::keyName(en, bit), name) << bit;

  ASSERT_EQ(JoystickAxis::keys().size(), 9);
  // The table holds a fixed name; `axisName` replaces it with a translated text for the mouse
  // axes, as the row for axis 6 below shows.
  EXPECT_EQ(JoystickAxis::keys()[6], std::make_pair(6, u"MouseX"_s));
  const std::pair<int, QString> axes[] = {
      {0, u"X"_s}, {5, u"Rz"_s}, {6, u"Mouse Offset Horizontal"_s}, {8, u"Mouse Scroll"_s}, {9, u"axis 9"_s},
  };
  for (const auto& [axis, name] : axes) EXPECT_EQ(JoystickAxis::axisName(en, axis), name) << axis;
}

// Custom texts replace the text keys' parts only.
TEST_F(NameTablesTest, CustomTextsKeepTheFixedParts) {
  ASSERT_TRUE(CustomTranslationLoader::fillMap(u"{\"volume\": \"Vol\", \"button\": \"Btn\"}"_s).ok());
  AppSettings::l10nMode = L10nMode::custom;
  const AppL10n en = l10nOf("en");
  // Only the word comes from the file; the minus sign is added to it.
  EXPECT_EQ(MediaKey::keyName(en, 11), u"Vol-"_s);
  // The fallback name takes no custom text, so it stays complete although the file lacks it.
  EXPECT_EQ(MediaKey::keyName(en, 40), u"Media 40"_s);
  EXPECT_EQ(MouseKey::keyName(en, 8), u"Btn 4"_s);
  EXPECT_EQ(JoystickAxis::axisName(en, 2), u"Rx"_s);
  EXPECT_EQ(JoystickAxis::axisName(en, 7), QString());  // not in the custom file
}

class KeyNamesTest : public KeysTest {};

TEST_F(KeyNamesTest, LabelsEveryMode) {
  const AppL10n en = l10nOf("en");
  struct Case {
    int mode;
    std::initializer_list<int> value;
    QString label;
    // Only the device control rows for profiles set this; an empty value stands for an unknown
    // count.
    std::optional<int> profiles = 1;
  };
  // Where b0 holds modifiers they are bits: 0x05 is 1 + 4, Ctrl and Alt. Mouse offsets are signed
  // bytes, so 0xFF is -1 and 0x80 is -128, and zero offsets get no line. Mode 8 stores the
  // password number from 0 and shows it from 1. In mode 63 a value of 241 is profile 2, named only
  // when the device has that many profiles; with an unknown count even 240 gets no name. Modes
  // without a label of their own are shown in hexadecimal: 200 is c8.
  const Case cases[] = {
      {0, {0x02, 0x04, 0, 0}, u"Shift+A"_s},
      {0, {0, 0x28, 0, 0}, u"Enter\n\u23CE"_s},
      {1, {0x01, 0x28, 0x2A, 0}, u"Ctrl+Enter\u23CE+Backspace\u232B"_s},
      {2, {3, 0xFF, 0, 0}, u"Left Button\nRight Button\nMouse Offset Horizontal: -1\n"_s},
      {2, {0, 0, 5, 0x80}, u"Mouse Offset Vertical: 5\nMouse Scroll: -128\n"_s},
      {3, {12, 0, 0, 0}, u"Play/Pause"_s},
      {4, {0, 4, 0x02, 5}, u"Tap: A\nLong Press: Shift+B"_s},
      {5, {10, 11, 0, 0}, u"Tap: Volume+\nLong Press: Volume-"_s},
      {6, {0, 4, 0, 5}, u"A\nB"_s},
      {7, {0, 4, 2, 0}, u"A\nTurn On: CapsLock\n"_s},
      {7, {0, 4, 0, 3}, u"A\nTurn Off: Unknown"_s},
      {8, {0, 4, 10, 1}, u"Passwords: 1\nKey: A\nInput Interval: 10\nCapslock: On"_s},
      {8, {2, 0, 0, 0}, u"Passwords: 3\nKey: \nInput Interval: 0\nCapslock: Off"_s},
      {9, {4, 0x28, 5, 6}, u"A+Enter\u23CE+B+C"_s},
      {10, {4, 5, 6, 10}, u"A B C\nInput Interval: 10"_s},
      {11, {0, 0x53, 0x01, 4}, u"Num On: NumLock\nNum Off: Ctrl+A"_s},
      {12, {0x02, 0x28, 0, 0}, u"Lock Key\nShift+Enter\u23CE"_s},
      {13, {0x05, 4, 5, 0}, u"Shortcut *3\nCtrl+Alt+A+B"_s},
      {14, {0, 0, 0, 0}, u"One Key Website\nPasswords: 0"_s},
      {15, {156, 0, 0, 0}, u"Game Pad\nKey: 156"_s},
      {31, {3, 0, 0, 0}, u"Advanced Key"_s},
      {48, {0, 1, 0, 0}, u"One Key Text\nTexts: 1"_s},
      {59, {7, 2, 0, 0}, u"Key To Axis\nAxis: Mouse Offset Vertical"_s},
      {63, {6, 0, 0, 0}, u"Device Control\nSwitch Bluetooth\n"_s},
      {63, {16, 0, 0, 0}, u"Device Control\nLed Brightness -\n"_s},
      {63, {21, 0, 0, 0}, u"Device Control\n"_s},
      {63, {241, 0, 0, 0}, u"Device Control\n"_s, 1},
      {63, {241, 0, 0, 0}, u"Device Control\nProfile 2\n"_s, 2},
      {63, {240, 0, 0, 0}, u"Device Control\n"_s, std::nullopt},
      {63, {255, 0, 0, 0}, u"Device Control\nKey Lock\n"_s},
      {128, {2, 0, 0, 0}, u"Set Fn Layer: 2"_s},
      {129, {0, 0, 0, 0}, u"Switch Fn Layer: 0"_s},
      {130, {1, 2, 3, 4}, u"Bluetooth switch?"_s},
      {20, {0, 0, 0, 0}, u"Unknown key binding 14"_s},
      {200, {0, 0, 0, 0}, u"Unknown key binding c8"_s},
      // A script binding without its index byte has no script.
      {240, {0, 0, 0, 0}, u"Unknown key binding f0"_s},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeyNames::buildKeyName(en, binding(c.mode, c.value), c.profiles), c.label) << "mode " << c.mode;
}

TEST_F(KeyNamesTest, ModifierNamesFollowTheSelectedLayout) {
  const AppL10n en = l10nOf("en");
  const auto shiftA = binding(0, {0x02, 0x04, 0, 0});
  EXPECT_EQ(KeyNames::buildKeyName(en, shiftA, 1), u"Shift+A"_s);
  // The binding stays the same and only the selection changes, so names must be looked up on each
  // call and not kept from an earlier one.
  SelectedOsKeyLayout::select(SelectedOsKeyLayout::kLinuxMac);
  EXPECT_EQ(KeyNames::buildKeyName(en, shiftA, 1), u"shift\n\u21E7+A"_s);
  // A single key keeps the line break between a name and its symbol; in key lists such as mode 1
  // it is dropped.
  EXPECT_EQ(KeyNames::buildKeyName(en, binding(1, {0x02, 0x04, 0, 0}), 1), u"shift\u21E7+A"_s);
}

TEST_F(KeyNamesTest, ScriptsShowTheirNames) {
  const AppL10n en = l10nOf("en");
  // Mode 100 is script 36 (100 - 64), so 37 names are the fewest that reach it.
  const auto script36 = binding(100, {0, 0, 0, 0});
  QStringList names(37);
  EXPECT_EQ(KeyNames::buildKeyName(en, script36, 1), u"Scripts\nScripts 36"_s);
  // The first 36 names end at index 35. A list that is too short, like an empty name, falls back
  // to the number.
  EXPECT_EQ(KeyNames::buildKeyName(en, script36, 1, names.first(36)), u"Scripts\nScripts 36"_s);
  EXPECT_EQ(KeyNames::buildKeyName(en, script36, 1, names), u"Scripts\nScripts 36"_s);
  // A stored name may be a whole argument spec, of which only the part after the tilde is shown.
  // Text without a tilde is no valid spec and is shown unchanged.
  names[36] = uR"(\uvol~Volume up)"_s;
  EXPECT_EQ(KeyNames::buildKeyName(en, script36, 1, names), u"Scripts\nVolume up"_s);
  names[36] = u"Volume up"_s;
  EXPECT_EQ(KeyNames::buildKeyName(en, script36, 1, names), u"Scripts\nVolume up"_s);
  // In mode 240 the index is b3 - 1, so 100 is script 99; the other bytes play no part in the
  // label.
  EXPECT_EQ(KeyNames::buildKeyName(en, binding(240, {1, 2, 3, 100}), 1), u"Scripts\nScripts 99"_s);

  const std::vector<zuvi::api::zuvi_device::structures::KeyData> keys{script36, binding(128, {1})};
  // One label per binding, in the order given, all built with the same script names.
  EXPECT_EQ(KeyNames::buildKeyNames(en, keys, 1, names), (QStringList{u"Scripts\nVolume up"_s, u"Set Fn Layer: 1"_s}));
}

}  // namespace
