// The lighting page's rules without a window: the LED order and labels, the
// per-LED panel's controls and edits, the effect editor's groups and colour
// slots.
#include <gtest/gtest.h>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/light_config/led_effect_model.hpp"
#include "pages/light_config/light_config_model.hpp"
#include "pages/light_config/light_options_model.hpp"

namespace {

using zuvi::api::zuvi_device::structures::LedData;
using zuvi::api::zuvi_device::structures::LedEffect;
using zuvi::api::zuvi_device::structures::LEDInfo;
using zuvi::api::zuvi_device::structures::RwBytes;
using light_options::Control;
using light_options::Field;

// An LED record of `led_class` whose layers hold these first bytes (mode in
// bits 0-3, colour mode 4-5, speed 6-7); the other bytes count up.
LEDInfo led(std::uint8_t ledClass, std::vector<std::uint8_t> layerBytes) {
  // This header takes 16 bytes, with the class in byte 1, so layer 0 starts at byte 16 and each
  // further layer 8 bytes later.
  std::vector<std::uint8_t> bytes{1, ledClass, 0, 0, 10, 0, 10, 0, 8, 0, 8, 0, 2, 0, 0, 0};
  for (std::uint8_t first : layerBytes)
    for (std::uint8_t b : {first, std::uint8_t(1), std::uint8_t(20), std::uint8_t(30), std::uint8_t(255),
                           std::uint8_t(0), std::uint8_t(0), std::uint8_t(2)})
      bytes.push_back(b);
  return LEDInfo::new_(RwBytes::new_(bytes));
}

// Edits made through the returned layer show up in the record's bytes, which the edit test relies
// on. The record needs at least one layer, as front() on an empty list is undefined.
LedData layer0(const LEDInfo& record) { return record.led_fn().front(); }

// The shifts bind tighter than the ors: packed(2, 1, 3) is 2 + 16 + 192 = 0xD2. Nothing is masked,
// so a mode above 15 or a colour mode above 3 would spill into its neighbour's bits.
std::uint8_t packed(int mode, int colorMode, int speed = 0) { return std::uint8_t(mode | colorMode << 4 | speed << 6); }

class LightModels : public ::testing::Test {
 protected:
  // Declared before l10n because members are initialised in that order, and the scope has to be in
  // place when AppL10n::of() runs.
  L10nScope scope{QStringList{QStringLiteral("en")}};
  AppL10n l10n = AppL10n::of();
};

TEST_F(LightModels, LedsGoFrontSideFirstAndKeepTheirDeviceIndex) {
  // The classes alternate, so grouping them must move LEDs while keeping the order within each
  // side.
  auto leds = light_config::orderByClass({led(0, {0}), led(1, {0}), led(0, {0}), led(1, {0}), led(0, {0})});
  std::vector<int> indexes, classes;
  for (const auto& l : leds) {
    indexes.push_back(l.deviceIndex);
    // 9 is neither side's class, so a record without a class fails the comparison below instead of
    // passing as a front LED.
    classes.push_back(l.record.led_class().value_or(9));
  }
  EXPECT_EQ(indexes, (std::vector<int>{0, 2, 4, 1, 3}));
  EXPECT_EQ(classes, (std::vector<int>{0, 0, 0, 1, 1}));
  EXPECT_TRUE(light_config::hasTwoSides(leds));
  EXPECT_FALSE(light_config::hasTwoSides(light_config::orderByClass({led(0, {0}), led(0, {0})})));
  EXPECT_EQ(light_config::layerCount(leds), 1);
  // Layers count from zero, so layer 1 is already past the end of a one-layer record.
  EXPECT_FALSE(light_config::ledOnLayer(leds.front(), 1).has_value());
}

TEST_F(LightModels, AKeyIsLabelledWithItsModeAndColourMode) {
  EXPECT_EQ(light_config::keyLabel(l10n, layer0(led(0, {packed(2, 1)}))), "Breathing\nLoop Color Tables\n");
  EXPECT_EQ(light_config::keyLabel(l10n, layer0(led(0, {packed(5, 3)}))), "5\nRandom Color\n")
      << "a mode without a name shows its number";
  // For the same mode modeName answers with a fixed text, where keyLabel falls back to the number.
  EXPECT_EQ(light_options::modeName(l10n, 5), "Unknow color mode");
}

TEST_F(LightModels, ThePanelShowsTheControlsOfTheSharedMode) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> firstBytes;  // one LED each
    std::vector<Control> rows;
  };
  // Rows are compared in order. Colour mode 0 brings the colour control, 1 and 2 the table, 3
  // neither. LEDs that differ in mode leave only the mode control; those that differ in colour
  // mode alone lose just the colour controls.
  const std::vector<Case> cases = {
      {"breathing, own colour",
       {packed(2, 0)},
       {Control::mode, Control::colorMode, Control::color, Control::speed, Control::event, Control::lightTime,
        Control::darkTime}},
      {"breathing, a colour table", {packed(2, 1)},
       {Control::mode, Control::colorMode, Control::colorTable, Control::speed, Control::event, Control::lightTime,
        Control::darkTime}},
      {"indicator, random colour", {packed(1, 3)}, {Control::mode, Control::colorMode, Control::indicator}},
      {"static, random table", {packed(0, 2)}, {Control::mode, Control::colorMode, Control::colorTable, Control::event}},
      {"fade in", {packed(15, 0)}, {Control::mode, Control::colorMode, Control::color, Control::speed, Control::event}},
      {"a mode without a row", {packed(5, 0)}, {Control::mode}},
      {"two LEDs in two modes", {packed(2, 0), packed(8, 0)}, {Control::mode}},
      {"two LEDs, one mode, two colour modes", {packed(8, 0), packed(8, 1)},
       {Control::mode, Control::colorMode, Control::speed, Control::event, Control::lightTime, Control::darkTime}},
      {"no LED", {}, {Control::mode}},
  };
  for (const Case& c : cases) {
    std::vector<LEDInfo> records;
    std::vector<LedData> leds;
    for (std::uint8_t first : c.firstBytes) {
      records.push_back(led(0, {first}));
      leds.push_back(layer0(records.back()));
    }
    std::vector<Control> rows;
    for (const auto& row : light_options::rowsFor(leds)) rows.push_back(row.control);
    EXPECT_EQ(rows, c.rows) << c.what;
  }
}

TEST_F(LightModels, AnEditChangesOnlyItsFieldOfEveryLed) {
  // The first bytes start as 0x52 and 0x88, different in every packed field, so an edit that
  // copied one LED's byte to the other would show.
  const LEDInfo a = led(0, {packed(2, 1, 1)}), b = led(0, {packed(8, 0, 2)});
  const std::vector<LedData> leds{layer0(a), layer0(b)};
  EXPECT_FALSE(light_options::common(leds, Field::mode).has_value());
  EXPECT_EQ(light_options::common(leds, Field::lightTime), 20);

  for (const auto& l : leds) light_options::setField(l, Field::speed, 3);  // "1x"
  // Byte 16 is layer 0's packed byte: 0x52 becomes 0xD2, with mode and colour mode kept.
  EXPECT_EQ(a.into_vec()[16], packed(2, 1, 3));
  EXPECT_EQ(b.into_vec()[16], packed(8, 0, 3));
  // Going back to 0 proves that the old bits are cleared first: merely or-ing the new value in
  // would leave 0xD2 instead of 0x12.
  for (const auto& l : leds) light_options::setField(l, Field::speed, 0);  // "8x"
  EXPECT_EQ(a.into_vec()[16], packed(2, 1, 0));
  for (const auto& l : leds) light_options::setField(l, Field::mode, 1);
  EXPECT_EQ(light_options::common(leds, Field::mode), 1);
  EXPECT_FALSE(light_options::common(leds, Field::colorMode).has_value()) << "the colour modes stay";
  for (const auto& l : leds) light_options::setField(l, Field::event, 2);  // CapsLock
  EXPECT_EQ(a.into_vec()[17], 2);
  // The shared colour is a 0xRRGGBB number without alpha, and there is none once one LED turns
  // blue.
  EXPECT_EQ(light_options::commonColor(leds), 0xFF0000u);
  layer0(b).color(zuvi::api::zuvi_device::structures::Rgb{0, 0, 255});
  EXPECT_FALSE(light_options::commonColor(leds).has_value());
}

TEST_F(LightModels, EffectGroupsAndTheirSubModes) {
  std::vector<std::size_t> counts;
  for (const auto& [group, name] : led_effect::groups(l10n)) counts.push_back(led_effect::subModes(l10n, group).size());
  EXPECT_EQ(counts, (std::vector<std::size_t>{9, 10, 13, 3, 6, 4}));
  // A group past the last one gives an empty list, not an error.
  EXPECT_TRUE(led_effect::subModes(l10n, 6).empty());
  EXPECT_EQ(led_effect::subModes(l10n, 2).back().second, "Solid Multi Splash");

  const auto effect = LedEffect::new_(RwBytes::new_(std::vector<std::uint8_t>(48, 0)));
  effect.mode(0);
  // Set to a nonzero value so that the reset is visible. Group 2 has 13 sub-modes and 7 would be
  // valid there too, yet choosing a group still starts at 0.
  effect.sub_mode(7);
  led_effect::chooseGroup(effect, 2);
  EXPECT_EQ(effect.mode(), 2);
  EXPECT_EQ(effect.sub_mode(), 0);
}

TEST_F(LightModels, EffectColourSlotsFollowTheGroupAndTheProfiles) {
  // Joining the labels lets one comparison check their order, their number and their texts.
  const auto labels = [&](int group, int profiles) {
    QStringList shown;
    for (const auto& slot : led_effect::colorSlots(l10n, group, profiles)) shown << slot.label;
    return shown.join(QLatin1Char('|'));
  };
  EXPECT_EQ(labels(0, 2), "Effect Color|Profile 1|Profile 2|SOCD|Caps Lock|Scroll Lock|Keys Changed on Fn Layer");
  // Rainbow drops the effect colour, and six profiles still give only four profile slots.
  EXPECT_EQ(labels(led_effect::kRainbow, 6), "Profile 1|Profile 2|Profile 3|Profile 4|SOCD|Caps Lock|Scroll Lock|Keys Changed on Fn Layer");
  EXPECT_EQ(labels(3, 0), "Effect Color|SOCD|Caps Lock|Scroll Lock|Keys Changed on Fn Layer");
  // Slot 0 is the effect colour and 1 to 4 are the profiles, none of which offer alpha; the slots
  // from 5 on do.
  for (const auto& slot : led_effect::colorSlots(l10n, 0, 4)) EXPECT_EQ(slot.alpha, slot.slot >= 5) << slot.slot;
}

TEST_F(LightModels, EffectColoursAreArgbWordsAndTheEffectColourIsOpaque) {
  const auto effect = LedEffect::new_(RwBytes::new_(std::vector<std::uint8_t>(48, 0)));
  led_effect::setColor(effect, 6, QColor(0x12, 0x34, 0x56, 0x80));  // Caps Lock
  // Alpha sits in the top byte, then red, green and blue.
  EXPECT_EQ(effect.capslock_color(), 0x80123456u);
  EXPECT_EQ(led_effect::colorOf(effect, 6), QColor(0x12, 0x34, 0x56, 0x80));
  // The alpha of 0x10 has nowhere to go: slot 0 keeps three bytes, and the fourth is the effect's
  // on/off switch, which a colour edit must not touch. Reading the slot back therefore gives full
  // opacity.
  led_effect::setColor(effect, 0, QColor(1, 2, 3, 0x10));
  const auto bytes = effect.into_vec();
  EXPECT_EQ((std::vector<std::uint8_t>{bytes[0], bytes[1], bytes[2], bytes[3]}), (std::vector<std::uint8_t>{1, 2, 3, 0}))
      << "red, green, blue; the switch byte stays";
  EXPECT_EQ(led_effect::colorOf(effect, 0).alpha(), 255);
  // Slot 3 is the third profile, which profile_color counts from zero as 2. A QColor made without
  // alpha is opaque, hence the leading FF.
  led_effect::setColor(effect, 3, QColor(9, 8, 7));
  EXPECT_EQ(effect.profile_color(2), 0xFF090807u);
  // Eight bytes end before the first profile colour, so slot 5 lies outside the record and reading
  // it must still give a defined colour.
  const auto shortEffect = LedEffect::new_(RwBytes::new_(std::vector<std::uint8_t>(8, 0)));
  EXPECT_EQ(led_effect::colorOf(shortEffect, 5), QColor::fromRgba(0)) << "a missing colour is transparent black";
}

}  // namespace
