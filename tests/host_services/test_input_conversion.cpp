// Captured events to InputEvents: HID usages, button codes, the auto-repeat
// filter and the fields each kind carries.
#include <gtest/gtest.h>

#include "api/input_recorder/event_conversion.hpp"

using namespace zuvi::api::input_recorder;

TEST(KeyToHid, NamedKeysGiveTheirUsageOthersTheirKeyCode) {
  struct Case {
    const char* key;
    XKeycode code;
    std::int32_t usage;
  };
  // The usage can't be computed from the keycode: from F10 to F11 the code jumps from 76 to 95
  // while the usage only moves from 0x43 to 0x44. The last two rows have no named key, so their
  // keycode comes back unchanged, 150 as 150.
  const Case cases[] = {
      {"A", 38, 0x04},          {"Z", 52, 0x1D},           {"1", 10, 0x1E},
      {"0", 19, 0x27},          {"Left Shift", 50, 0xE1},  {"AltGr", 108, 0xE6},
      {"Left Alt", 64, 0xE2},   {"Left Meta", 133, 0xE3},  {"Right Meta", 134, 0xE7},
      {"Keypad 5", 84, 0x5D},   {"F10", 76, 0x43},         {"F11", 95, 0x44},
      {"F12", 96, 0x45},        {"Return", 36, 0x28},      {"Keypad Enter", 104, 0x58},
      {"Intl backslash", 94, 0x64}, {"Keypad Delete", 91, 0x63}, {"Menu", 135, 0x65},
      {"Back quote", 49, 0x35}, {"Print Screen", 107, 0x46}, {"Scroll Lock", 78, 0x47},
      {"Pause", 127, 0x48},     {"Right Control", 105, 0xE4}, {"Delete", 119, 0x4C},
      {"Unnamed key 150", 150, 150}, {"Unnamed key 255", 255, 255},
  };
  for (const auto& c : cases) EXPECT_EQ(key_to_hid(c.code), c.usage) << c.key;
}

TEST(ButtonCode, NamedButtonsAndExtraButtons) {
  EXPECT_EQ(button_code(Button::Left, 0), 1);
  EXPECT_EQ(button_code(Button::Right, 0), 2);
  EXPECT_EQ(button_code(Button::Middle, 0), 4);
  // Extra buttons 1 to 4 carry on the doubling of 1, 2 and 4 above, so button 3 gives 32. Buttons
  // 5 and 9 give their plain number instead, so a code can't be read as a bit mask: 5 is also the
  // sum of Left and Middle.
  const std::pair<int, std::int32_t> extras[] = {{1, 8}, {2, 16}, {3, 32}, {4, 64}, {5, 5}, {9, 9}};
  for (auto [number, code] : extras)
    EXPECT_EQ(button_code(Button::Extra, number), code) << "extra button " << number;
}

TEST(NewWithEvent, ReportsAHeldKeyOnceUntilItsRelease) {
  PressedKeys pressed;
  // The calls share one pressed set, which is what links an event to those before it; with a fresh
  // set per call a repeat would look like a new press.
  auto key = [&](bool down, std::uint64_t t) {
    return new_with_event({KeyEvent{38, down}, t}, pressed);
  };
  auto first = key(true, 100);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->event_type, InputEventType::keyPress);
  EXPECT_EQ(first->key_code, 4);
  EXPECT_EQ(first->time_nanosec, 100u);
  EXPECT_FALSE(key(true, 200));  // auto-repeat
  EXPECT_FALSE(key(true, 300));
  auto release = key(false, 400);
  ASSERT_TRUE(release);
  EXPECT_EQ(release->event_type, InputEventType::keyRelease);
  EXPECT_EQ(release->key_code, 4);
  // The release at 400 took keycode 38 out of the set, so this press counts as new.
  auto again = key(true, 500);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->event_type, InputEventType::keyPress);
}

TEST(NewWithEvent, ReleaseWithoutPressAndKeysHeldBeforehand) {
  PressedKeys pressed;
  auto release = new_with_event({KeyEvent{50, false}, 1}, pressed);
  ASSERT_TRUE(release);
  EXPECT_EQ(release->event_type, InputEventType::keyRelease);
  EXPECT_EQ(release->key_code, 0xE1);

  // The set is indexed by the X keycode 38, not by the usage 4 that the event reports. With the
  // bit already set, the first press passes for a repeat until a release clears it.
  pressed.set(38);  // held when the capture started
  EXPECT_FALSE(new_with_event({KeyEvent{38, true}, 2}, pressed));
  EXPECT_TRUE(new_with_event({KeyEvent{38, false}, 3}, pressed));
  EXPECT_TRUE(new_with_event({KeyEvent{38, true}, 4}, pressed));
}

TEST(NewWithEvent, EachKindCarriesOnlyItsFields) {
  PressedKeys pressed;
  // The scroll of 0 is a value, not an absent field, so it is expected as 0 and not as nullopt.
  InputEvent wheel{InputEventType::mouseWheel, std::nullopt, std::nullopt, std::nullopt, 0, 1, 7};
  EXPECT_EQ(new_with_event({WheelEvent{0, 1}, 7}, pressed), wheel);

  InputEvent move{InputEventType::mouseMove, std::nullopt, 12.0, 34.0, std::nullopt, std::nullopt, 8};
  EXPECT_EQ(new_with_event({MoveEvent{12, 34}, 8}, pressed), move);

  InputEvent press{InputEventType::buttonPress, 4, std::nullopt, std::nullopt, std::nullopt,
                   std::nullopt, 9};
  EXPECT_EQ(new_with_event({ButtonEvent{Button::Middle, 0, true}, 9}, pressed), press);

  InputEvent release{InputEventType::buttonRelease, 16, std::nullopt, std::nullopt, std::nullopt,
                     std::nullopt, 10};
  EXPECT_EQ(new_with_event({ButtonEvent{Button::Extra, 2, false}, 10}, pressed), release);
}
