// Key styles from the theme and the look of each key state; drawn keys from
// the device's key and LED records. No window.
#include <gtest/gtest.h>

#include "keyboard/keyboard_test_support.hpp"
#include "themes/color_scheme.hpp"
#include "widgets/keyboard/key_layouts_builder.hpp"
#include "widgets/keyboard/keyboard_key_style.hpp"

namespace {

using keyboard_test::Bytes;
using keyboard_test::keyRecord;
using keyboard_test::putU16;
using keyboard_test::RwBytes;
using zuvi::api::zuvi_device::structures::KeyInfo;
using zuvi::api::zuvi_device::structures::LEDInfo;

TEST(KeyStyle, FromTheLightAndDarkSchemes) {
  // Both brightnesses run through the same checks, because the key and selected colours come from
  // different roles in each.
  for (bool dark : {false, true}) {
    const ColorScheme colors = ColorScheme::fromSeed(QColor(0x21, 0x96, 0xF3), dark);
    const KeyboardKeyStyle style = KeyboardKeyStyle::fromTheme(colors);
    EXPECT_EQ(style.keyColor, dark ? colors.onSecondary : colors.secondary);
    // rgb() leaves out the alpha, so this compares the colour alone; the transparency is checked
    // on the next line.
    EXPECT_EQ(style.hoverColor.rgb(), style.keyColor.rgb());
    // The tolerance is slightly more than one step of an 8-bit alpha, 1/255 or about 0.004.
    EXPECT_NEAR(style.hoverColor.alphaF(), 0.8, 0.005);
    EXPECT_EQ(style.selectedColor, dark ? colors.primaryContainer : colors.primary);
    EXPECT_EQ(style.pressedColor, colors.primaryFixed);
    // A fixed opaque grey that does not follow the scheme's brightness.
    EXPECT_EQ(style.disabledColor, QColor::fromRgba(0xFF616161));
    // No state draws a border by default: the width is zero and the colour fully transparent as
    // well.
    for (const KeySide& side : {style.keySide, style.hoverSide, style.selectedSide, style.disabledSide}) {
      EXPECT_EQ(side.width, 0);
      EXPECT_EQ(side.color.alpha(), 0);
    }
  }
}

TEST(KeyStyle, SchemesWithoutContainerOrFixedRolesFallBackToPrimary) {
  // A dark scheme is needed here, since a light one takes the selected colour from primary anyway
  // and would not exercise the fallback.
  ColorScheme colors = ColorScheme::fromSeed(Qt::red, true);
  // A default-constructed QColor is invalid, which is how a scheme marks a role it does not have.
  colors.primaryContainer = QColor();
  colors.primaryFixed = QColor();
  const KeyboardKeyStyle style = KeyboardKeyStyle::fromTheme(colors);
  EXPECT_EQ(style.selectedColor, colors.primary);
  EXPECT_EQ(style.pressedColor, colors.primary);
}

TEST(KeyStyle, CopyWithReplacesOnlyTheColoursGiven) {
  KeyboardKeyStyle style = KeyboardKeyStyle::fromTheme(ColorScheme::fromSeed(Qt::darkGreen, false));
  // Set to something fromTheme does not produce, so a copy that rebuilt its sides instead of
  // keeping them would fail the comparison.
  style.selectedSide = {Qt::yellow, 2};
  const KeyboardKeyStyle copy = style.copyWith(QColor(Qt::magenta));
  KeyboardKeyStyle expected = style;
  expected.keyColor = Qt::magenta;
  EXPECT_EQ(copy, expected);
  // The arguments are the key, hover and disabled colours in that order; the selected colour
  // cannot be among them and must stay.
  const KeyboardKeyStyle all = style.copyWith(QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue));
  EXPECT_EQ(all.hoverColor, QColor(Qt::green));
  EXPECT_EQ(all.disabledColor, QColor(Qt::blue));
  EXPECT_EQ(all.selectedColor, style.selectedColor);
}

TEST(KeyLookTable, FirstMatchingStateWins) {
  KeyboardKeyStyle style;
  style.keyColor = Qt::gray;
  style.hoverColor = Qt::lightGray;
  style.selectedColor = Qt::blue;
  style.pressedColor = Qt::yellow;
  style.disabledColor = Qt::black;
  // Each side has its own width and each state its own colour, so a look taken from the wrong
  // state cannot match by chance.
  style.keySide = {Qt::white, 1};
  style.hoverSide = {Qt::white, 2};
  style.selectedSide = {Qt::white, 3};
  style.disabledSide = {Qt::white, 4};
  struct Case {
    bool selectable, pressed, hovered, selected, feedback;
    KeyLook look;
  };
  // The rows fix the order: not selectable beats everything, then pressed if feedback is on, then
  // selected, then hovered, then the plain look. Pressed has a colour of its own but borrows the
  // plain key's side. Only the selected look carries 700.
  const Case cases[] = {
      {false, true, true, true, true, {Qt::black, style.disabledSide, 500}},
      {true, true, true, true, true, {Qt::yellow, style.keySide, 500}},
      {true, true, true, true, false, {Qt::blue, style.selectedSide, 700}},  // no feedback: pressed does not show
      {true, false, true, false, true, {Qt::lightGray, style.hoverSide, 500}},
      {true, false, false, false, true, {Qt::gray, style.keySide, 500}},
  };
  for (const Case& c : cases) {
    // A fresh key for each row, so no flag carries over from the row before.
    KeyLayout key;
    key.selectable = c.selectable;
    key.pressed = c.pressed;
    key.hovered = c.hovered;
    EXPECT_EQ(keyLook(key, style, c.selected, c.feedback), c.look)
        << c.selectable << c.pressed << c.hovered << c.selected << c.feedback;
  }
}

TEST(LayoutsBuilder, KeysFromKeyRecordsWithTheNamesThereAre) {
  const std::vector<KeyInfo> records{keyRecord(10, 10, {{0, 4, 0}}, 1), keyRecord(29, 10, {}), keyRecord(48, 40, {})};
  // One name for three records: labels are matched by position, and keys beyond the end of the
  // list get an empty one instead of failing.
  const QList<KeyLayout> keys = KeyLayoutsBuilder::fromKeyInfos(records, {QStringLiteral("Esc")});
  ASSERT_EQ(keys.size(), 3);
  EXPECT_EQ(keys[0].label, QStringLiteral("Esc"));
  EXPECT_EQ(keys[1].label, QString());
  EXPECT_EQ(keys[2].label, QString());
  KeyLayout expected;
  // A key's value is its position in the records, counted from 0, so the third key has 2.
  expected.value = 2;
  expected.center = QPointF(48, 40);
  expected.size = QSizeF(18, 18);
  expected.fillet = 3;
  EXPECT_EQ(keys[2], expected);
  EXPECT_EQ(keys[0].keyClass, 1);
  EXPECT_EQ(keys[1].value, 1);
}

TEST(LayoutsBuilder, AShortRecordStopsTheWholeBuild) {
  Bytes head(12, 0);  // ends before fillet_angle
  // The good record comes first, so the error must name index 1, and the key already read must not
  // come back as a partial result.
  const std::vector<KeyInfo> records{keyRecord(10, 10, {}), KeyInfo::new_(RwBytes::new_(head))};
  try {
    KeyLayoutsBuilder::fromKeyInfos(records);
    // Runs only if nothing was thrown; without it an accepted short record would pass the test.
    ADD_FAILURE() << "a short record was accepted";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "key record 1 has no fillet_angle");
  }
}

TEST(LayoutsBuilder, LedsCarryTheirClassAsModeAndATestLabel) {
  Bytes bytes(16, 0);
  bytes[1] = 2;  // led_class
  // The two-byte fields at 4 and 6 hold the centre and those at 8 and 10 the size, as the checks
  // on the result below show.
  putU16(bytes, 4, 100);
  putU16(bytes, 6, 20);
  putU16(bytes, 8, 30);
  putU16(bytes, 10, 6);
  putU16(bytes, 12, 3);
  // Both records hold the same bytes, so the value 1 of the second LED can only come from its
  // position.
  const std::vector<LEDInfo> records{LEDInfo::new_(RwBytes::new_(bytes)), LEDInfo::new_(RwBytes::new_(bytes))};
  const QList<KeyLayout> leds = KeyLayoutsBuilder::fromLedInfos(records);
  ASSERT_EQ(leds.size(), 2);
  EXPECT_EQ(leds[1].value, 1);
  EXPECT_EQ(leds[1].mode, 2);
  // The record's class goes into mode alone; keyClass keeps 0 so that it is not mistaken for a
  // key's class.
  EXPECT_EQ(leds[1].keyClass, 0);
  EXPECT_EQ(leds[1].center, QPointF(100, 20));
  EXPECT_EQ(leds[1].size, QSizeF(30, 6));
  EXPECT_EQ(leds[1].label, QStringLiteral("test"));
  // Five bytes end inside the first coordinate, which begins at offset 4 and takes two.
  EXPECT_THROW(KeyLayoutsBuilder::fromLedInfos(std::vector<LEDInfo>{LEDInfo::new_(RwBytes::new_(Bytes(5, 0)))}),
               std::invalid_argument);
}

}  // namespace
