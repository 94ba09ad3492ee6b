// Labels and looks of the drawn keys per function layer: binding names,
// advanced-key colours and kind marks, not-calibrated marks, gamepad inputs.
// No window.
#include <gtest/gtest.h>

#include "keyboard/keyboard_test_support.hpp"
#include "keys/keys_test_support.hpp"
#include "logic/keys/key_names.hpp"
#include "themes/color_scheme.hpp"
#include "widgets/keyboard/key_marks.hpp"
#include "widgets/keyboard/keyboard_key_style.hpp"
#include "widgets/keyboard/keyboard_utility.hpp"

namespace {

using keyboard_test::Bytes;
using keyboard_test::grid;
using keyboard_test::keyRecord;
using keyboard_test::putU16;
using keyboard_test::RwBytes;
using zuvi::api::zuvi_device::structures::AdvancedKeyBinding;
using zuvi::api::zuvi_device::structures::AnalogKeyInfo2;
using zuvi::api::zuvi_device::structures::GamePadCfg;
using zuvi::api::zuvi_device::structures::KeyInfo;

// Key codes for the second value byte of a binding, as in nameOf(0, 0, kA).
constexpr int kA = 0x04, kB = 0x05, kC = 0x06, kZ = 0x1D;

// Counts the notifications of every key.
class Notifications {
 public:
  // The listeners write into counts_ through `this`, so the vector gets its full size first and
  // the object must stay where it is.
  explicit Notifications(const KeyHolders& keys) : counts_(keys.size(), 0) {
    for (std::size_t i = 0; i < keys.size(); ++i)
      listeners_.push_back(keys[i]->listen([this, i](const auto&) { ++counts_[i]; }, false));
  }
  // Declare a Notifications after its keys, so that it goes first. The holders outlive it and
  // would otherwise call into a destroyed object.
  ~Notifications() {
    for (auto& l : listeners_) l->cancel();
  }
  const std::vector<int>& counts() const { return counts_; }

 private:
  std::vector<int> counts_;
  std::vector<StateData<KeyLayout>::Listener> listeners_;
};

// An advanced-key slot of `mode` whose first two functions are the keys
// `first` and `second`.
AdvancedKeyBinding slot(int mode, int first, int second) {
  // The two functions are eight-byte bindings at offsets 4 and 12, laid out as in keyRecord():
  // mode first, second value byte at +5. So the keys go to 4 + 5 = 9 and 12 + 5 = 17.
  Bytes bytes(48, 0);
  bytes[0] = std::uint8_t(mode);
  bytes[4] = 0;
  bytes[9] = std::uint8_t(first);
  bytes[12] = 0;
  bytes[17] = std::uint8_t(second);
  return AdvancedKeyBinding::new_(RwBytes::new_(bytes));
}

AnalogKeyInfo2 analog(std::optional<int> maxValue) {
  Bytes bytes(maxValue ? 24 : 6, 0);  // a short record has no max_value
  // Low byte first: 3400 is 0x0D48, so byte 6 gets 0x48 and byte 7 gets 0x0D. The short record of
  // 6 bytes ends just before this field.
  if (maxValue) putU16(bytes, 6, *maxValue);
  return AnalogKeyInfo2::new_(RwBytes::new_(bytes));
}

template <typename Overlay>
int countOf(const KeyLayout& key) {
  int n = 0;
  // The cast gives null for an overlay of another kind, so the comparison adds 1 for a match and 0
  // otherwise.
  for (const auto& overlay : key.overlays) n += dynamic_cast<const Overlay*>(overlay.get()) != nullptr;
  return n;
}

class Labels : public KeysTest {
 protected:
  const AppL10n en = l10nOf("en");
  // Must stay below `en`, since members are initialised in order of declaration. The 2 is the same
  // one nameOf() passes, so expected and actual names are built alike.
  const KeyNaming naming{en, {}, 2};
  const ColorScheme colors = ColorScheme::fromSeed(QColor(0x21, 0x96, 0xF3), false);

  // Takes the expected text from the name builder itself, so the tests check which binding a key
  // shows and do not depend on the wording.
  QString nameOf(int mode, int b0, int b1 = 0) const {
    return KeyNames::buildKeyName(en, binding(mode, {b0, b1}), 2);
  }
};

TEST_F(Labels, EachKeyShowsItsBindingOnTheLayerAndShortRecordsShowUnbound) {
  // Key 1's record holds layer 0 only; the page asks for layer 1.
  const std::vector<KeyInfo> records{keyRecord(10, 10, {{0, 0, kA}, {0, 0, kB}}), keyRecord(29, 10, {{0, 0, kC}}),
                                     keyRecord(48, 10, {{128, 1, 0}, {0, 0, kZ}})};
  KeyHolders keys = grid(4, 4);  // key 3 has no record
  keys[0]->value()->label = "old";
  const Notifications notified(keys);

  // Layer 1 is the second binding of a record: kB for key 0 and kZ for key 2.
  KeyboardUtility::setKeyNames(1, records, keys, naming);
  EXPECT_EQ(keys[0]->value()->label, nameOf(0, 0, kB));
  EXPECT_EQ(keys[1]->value()->label, nameOf(0, 0, 0)) << "the missing layer shows as unbound";
  EXPECT_EQ(keys[2]->value()->label, nameOf(0, 0, kZ));
  // grid() had labelled this key "3", so the empty text shows that a key without a record is
  // cleared and not left as it was.
  EXPECT_EQ(keys[3]->value()->label, QString());
  // Labels are written in place. A caller that wants them redrawn has to notify, or let the style
  // pass do it.
  EXPECT_EQ(notified.counts(), (std::vector<int>{0, 0, 0, 0})) << "names alone notify no key";

  KeyboardUtility::setKeyNames(0, records, keys, naming);
  EXPECT_EQ(keys[2]->value()->label, nameOf(128, 1));
  // A layer past the last one and, below, a negative one both read as unbound; neither may index
  // into the bindings.
  KeyboardUtility::setKeyNames(7, records, keys, naming);
  EXPECT_EQ(keys[0]->value()->label, nameOf(0, 0, 0));
  KeyboardUtility::setKeyNames(-1, records, keys, naming);
  EXPECT_EQ(keys[0]->value()->label, nameOf(0, 0, 0));
}

TEST_F(Labels, ALayerWithoutAdvancedKeysResetsLooksAndMarksBeforeTheAnalogPass) {
  KeyHolders keys = grid(3, 3);
  // Gives each key a leftover style and marks of both kinds, with an advanced-key mark on either
  // side of the other, so that removal has to cope with several marks in one list.
  for (const KeyHolder& key : keys) {
    key->value()->style = std::make_shared<const KeyboardKeyStyle>();
    key->value()->overlays = {std::make_shared<const AdvKeyOverlay>("MT"),
                              std::make_shared<const AnalogkeyNotCalibratedOverlay>("Uncalibrated"),
                              std::make_shared<const AdvKeyOverlay>("DKS")};
  }
  // An overlay of a third kind: the pass may remove its own marks but has to leave this very
  // object in place.
  const auto kept = std::make_shared<const KeyIconOverlay>(nullptr);
  keys[2]->value()->overlays.append(kept);
  const Notifications notified(keys);
  // Key 1 reads uncalibrated; key 2's record is too short to say.
  const std::vector<AnalogKeyInfo2> analogs{analog(3400), analog(0), analog(std::nullopt)};
  const AdvancedKeyMark elsewhere{1, 0, std::nullopt, slot(2, kA, kB)};  // on layer 1 only

  // The advanced key sits on key 0, but of layer 1. Asked for layer 0, the pass must treat key 0
  // as plain.
  KeyboardUtility::setKeyStyles(analogs, {&elsewhere, 1}, 0, keys, naming, colors);
  const KeyboardKeyStyle standard = KeyboardKeyStyle::fromTheme(colors);
  for (const KeyHolder& key : keys) {
    ASSERT_TRUE(key->value()->style);
    EXPECT_EQ(*key->value()->style, standard);
    EXPECT_EQ(countOf<AdvKeyOverlay>(*key->value()), 0);
  }
  EXPECT_EQ(countOf<AnalogkeyNotCalibratedOverlay>(*keys[0]->value()), 0);
  // A maximum of 0 is what marks a key as not calibrated; key 0 with 3400 loses its old mark.
  EXPECT_EQ(countOf<AnalogkeyNotCalibratedOverlay>(*keys[1]->value()), 1);
  // Key 2's old mark goes as well: a record too short to hold the value does not count as 0.
  EXPECT_EQ(countOf<AnalogkeyNotCalibratedOverlay>(*keys[2]->value()), 0);
  EXPECT_EQ(keys[1]->value()->tooltip, en.uncalibrated_tip());
  EXPECT_EQ(keys[0]->value()->tooltip, std::nullopt);
  EXPECT_EQ(keys[2]->value()->overlays, (QList<std::shared_ptr<const KeyOverlay>>{kept}));
  // Style, overlays and tool tip change together under a single notification per key.
  EXPECT_EQ(notified.counts(), (std::vector<int>{1, 1, 1}));

  // Calibrated later: the mark and the tool tip go at the next call.
  const std::vector<AnalogKeyInfo2> calibrated{analog(3400), analog(3000)};
  KeyboardUtility::setKeyStyles(calibrated, {}, 0, keys, naming, colors);
  EXPECT_EQ(countOf<AnalogkeyNotCalibratedOverlay>(*keys[1]->value()), 0);
  EXPECT_EQ(keys[1]->value()->tooltip, std::nullopt);
}

TEST_F(Labels, AnSocdMarksBothKeysWithTheirOwnFunctions) {
  const KeyHolders keys = grid(10, 10);
  // Layer, first key, second key and slot: key 3 takes the slot's first function and key 7 its
  // second.
  const AdvancedKeyMark socd{0, 3, 7, slot(3, kA, kB)};
  KeyboardUtility::setKeyStyles(std::nullopt, {&socd, 1}, 0, keys, naming, colors);
  EXPECT_EQ(keys[3]->value()->label, nameOf(0, 0, kA));
  EXPECT_EQ(keys[7]->value()->label, nameOf(0, 0, kB));
  for (int i : {3, 7}) {
    const KeyLayout& key = *keys[std::size_t(i)]->value();
    ASSERT_EQ(key.overlays.size(), 1);
    EXPECT_EQ(dynamic_cast<const AdvKeyOverlay&>(*key.overlays[0]).label(), "SOCD");
    EXPECT_EQ(key.style->keyColor, KeyboardUtility::advancedKeyColor(colors));
    EXPECT_EQ(key.style->hoverColor, colors.secondary);
    // An advanced key changes the plain and the hover colour; the selected colour stays that of
    // the theme, so a selection looks the same on both sorts of key.
    EXPECT_EQ(key.style->selectedColor, KeyboardKeyStyle::fromTheme(colors).selectedColor);
  }
  EXPECT_EQ(*keys[4]->value()->style, KeyboardKeyStyle::fromTheme(colors));
}

TEST_F(Labels, ALaterAdvancedKeyOnTheSameKeyWinsAndOldMarksAreReplaced) {
  const KeyHolders keys = grid(4, 4);
  keys[1]->value()->overlays = {std::make_shared<const AdvKeyOverlay>("old"),
                                std::make_shared<const AdvKeyOverlay>("older")};
  // Both entries name key 1 on layer 0. They are applied in order, so the second one's label and
  // kind stay.
  const AdvancedKeyMark marks[] = {{0, 1, std::nullopt, slot(2, kA, 0)}, {0, 1, std::nullopt, slot(4, kC, 0)}};
  KeyboardUtility::setKeyStyles(std::nullopt, marks, 0, keys, naming, colors);
  const KeyLayout& key = *keys[1]->value();
  EXPECT_EQ(key.label, nameOf(0, 0, kC));
  // An existing advanced-key mark is overwritten where it stands and no further one is added: the
  // two old marks become two marks of the new kind.
  ASSERT_EQ(key.overlays.size(), 2);
  for (const auto& overlay : key.overlays) EXPECT_EQ(dynamic_cast<const AdvKeyOverlay&>(*overlay).label(), "TK");
}

TEST_F(Labels, AdvancedKeysOnMissingKeysAreSkippedAndAnAdvancedKeysCalibrationMarkFollowsItsRecord) {
  const KeyHolders keys = grid(2, 2);
  // The first entry names key 9 of a grid of two. It is skipped without stopping the pass, so the
  // second still reaches key 0.
  const AdvancedKeyMark marks[] = {{0, 9, std::nullopt, slot(1, kA, 0)}, {0, 0, std::nullopt, slot(1, kB, 0)}};
  // One record more than there are keys; the surplus must not be looked up in the key list.
  const std::vector<AnalogKeyInfo2> analogs{analog(0), analog(0), analog(0)};
  KeyboardUtility::setKeyStyles(analogs, marks, 0, keys, naming, colors);
  EXPECT_EQ(countOf<AnalogkeyNotCalibratedOverlay>(*keys[0]->value()), 1);
  // Without analog records a key that carries an advanced key keeps its mark.
  KeyboardUtility::setKeyStyles(std::nullopt, marks, 0, keys, naming, colors);
  EXPECT_EQ(countOf<AnalogkeyNotCalibratedOverlay>(*keys[0]->value()), 1);
  // Key 1 was marked too, but it carries no advanced key, so without records its mark is cleared.
  EXPECT_EQ(countOf<AnalogkeyNotCalibratedOverlay>(*keys[1]->value()), 0);
  // Calibrated now: the mark and the tool tip go, the kind mark stays.
  const std::vector<AnalogKeyInfo2> calibrated{analog(3100), analog(0), analog(0)};
  KeyboardUtility::setKeyStyles(calibrated, marks, 0, keys, naming, colors);
  EXPECT_EQ(countOf<AnalogkeyNotCalibratedOverlay>(*keys[0]->value()), 0);
  EXPECT_EQ(keys[0]->value()->tooltip, std::nullopt);
  EXPECT_EQ(countOf<AdvKeyOverlay>(*keys[0]->value()), 1);
  // Key 1 still reads 0, so the mark it lost in the previous call comes back.
  EXPECT_EQ(countOf<AnalogkeyNotCalibratedOverlay>(*keys[1]->value()), 1);
}

TEST_F(Labels, LayoutInfosNameThenStyle) {
  const std::vector<KeyInfo> records{keyRecord(10, 10, {{0, 0, kA}}), keyRecord(29, 10, {{0, 0, kB}})};
  const KeyHolders keys = grid(2, 2);
  const AdvancedKeyMark modTap{0, 1, std::nullopt, slot(2, kZ, kC)};
  // Has a record for key 0 alone; key 1 has none and is simply not judged.
  const std::vector<AnalogKeyInfo2> analogs{analog(0)};
  // The order matters for key 1: naming writes kB from its record, then styling replaces it with
  // kZ, the first function of the mod-tap. The other way round the plain binding would win.
  KeyboardUtility::setKeylayoutInfos({&modTap, 1}, 0, records, keys, naming, colors, analogs);
  EXPECT_EQ(keys[0]->value()->label, nameOf(0, 0, kA));
  EXPECT_EQ(keys[1]->value()->label, nameOf(0, 0, kZ));  // the function given up to the mod-tap
  EXPECT_EQ(countOf<AnalogkeyNotCalibratedOverlay>(*keys[0]->value()), 1);
}

GamePadCfg gamepadRecord(int type, std::vector<std::pair<int, int>> maps) {
  Bytes bytes(56, 0);
  bytes[0] = std::uint8_t(type);
  // 255 stands for an unmapped slot. Left at 0, a slot that `maps` does not mention would point at
  // key 0. The 36 slots fill bytes 20 to 55, the end of the record.
  for (int slot = 0; slot < 36; ++slot) bytes[std::size_t(20 + slot)] = 255;
  for (const auto& [slot, key] : maps) bytes[std::size_t(20 + slot)] = std::uint8_t(key);
  return GamePadCfg::new_(RwBytes::new_(bytes));
}

TEST_F(Labels, GamepadInputsLabelTheirKeysByPosition) {
  KeyHolders keys = grid(30, 10);
  // Were keys looked up by value, slots 0 and 1 would miss this one.
  keys[0]->value()->value = 99;  // found by position, not by value
  // Leftovers on all keys, so that the checks below show a real reset and not just untouched keys.
  for (const KeyHolder& key : keys) {
    key->value()->label = "x";
    key->value()->tooltip = "tip";
    key->value()->overlays = {std::make_shared<const AdvKeyOverlay>("MT")};
  }
  const Notifications notified(keys);
  // The flag is true for types other than 2, matching the record of type 1 used here.
  // Dereferencing requires that the slot has a name.
  const QString first = *KeyLayout::gamepadCfgLabelForIndex(0, true);
  const QString second = *KeyLayout::gamepadCfgLabelForIndex(1, true);
  // Slot 5 unmapped, slot 6 past the keys, slots 0 and 1 on one key.
  KeyboardUtility::setGamepadKey(gamepadRecord(1, {{0, 0}, {1, 0}, {5, 255}, {6, 200}, {2, 4}}), keys, colors);

  EXPECT_EQ(keys[0]->value()->label, second) << "the last slot on a key labels it";
  EXPECT_EQ(keys[0]->value()->tooltip, second);
  EXPECT_NE(first, second);
  EXPECT_EQ(keys[4]->value()->label, *KeyLayout::gamepadCfgLabelForIndex(2, true));
  // None of these is a target: slot 5 is unmapped, which does not mean key 5, and the 200 of slot
  // 6 lies past the 30 keys.
  for (int i : {1, 2, 3, 5, 29}) {
    const KeyLayout& key = *keys[std::size_t(i)]->value();
    EXPECT_EQ(key.label, QString()) << i;
    EXPECT_EQ(key.tooltip, std::nullopt) << i;
    EXPECT_TRUE(key.overlays.isEmpty()) << i;
    EXPECT_EQ(*key.style, KeyboardKeyStyle::fromTheme(colors)) << i;
  }
  EXPECT_EQ(notified.counts()[1], 1);
  // One notification from the reset and one for each of the two slots on this key, against the
  // single one of a key with no input.
  EXPECT_EQ(notified.counts()[0], 3);
}

// With every slot bound (slot i on key i), the Xbox type draws each input
// of its icon table as its icon with the name as tip; every other input, and
// every input of the classic type, shows its name.
TEST_F(Labels, BoundXboxInputsShowTheirIconsAndEveryOtherInputItsName) {
  constexpr int kSlots = 36;
  std::vector<std::pair<int, int>> everySlot;
  // Slot i on key i, so below a slot number also serves as the key's index.
  for (int slot = 0; slot < kSlots; ++slot) everySlot.emplace_back(slot, slot);
  struct Case {
    int type;
    int slot;
    QString name;
    bool icon;
  };
  // Fixed names for a few slots. The loop otherwise takes its expected names from the function the
  // code may use too, so a shifted table would go unnoticed without these.
  const Case cases[] = {
      {2, 29, "A", true},         {2, 0, "L \u2190", true},   {2, 22, "View", true},
      {2, 27, "\U0001F349", false}, {1, 14, "A", false},       {1, 29, "D \u2191", false},
  };
  for (const int type : {1, 2}) {
    const KeyHolders keys = grid(kSlots, 10);
    KeyboardUtility::setGamepadKey(gamepadRecord(type, everySlot), keys, colors);
    int icons = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
      const KeyLayout& key = *keys[std::size_t(slot)]->value();
      // Can be empty for a slot without a name; the tool tip is then unset and the label blank.
      const std::optional<QString> name = KeyLayout::gamepadCfgLabelForIndex(slot, type != 2);
      EXPECT_EQ(key.tooltip, name) << type << " " << slot;
      // The size is checked first because overlays[0] must not be read from an empty list. More
      // than one overlay gives null as well and then fails the isEmpty() check.
      if (const auto* overlay = key.overlays.size() == 1 ? dynamic_cast<const KeyIconOverlay*>(key.overlays[0].get())
                                                         : nullptr) {
        ++icons;
        EXPECT_TRUE(overlay->icon()) << slot;
        // The icon takes the place of the text, and the name remains in the tool tip.
        EXPECT_EQ(key.label, QString()) << slot;
      } else {
        EXPECT_TRUE(key.overlays.isEmpty()) << type << " " << slot;
        EXPECT_EQ(key.label, name.value_or(QString())) << type << " " << slot;
      }
      for (const Case& c : cases) {
        if (c.type != type || c.slot != slot) continue;
        EXPECT_EQ(name, c.name) << type << " " << slot;
        EXPECT_EQ(countOf<KeyIconOverlay>(key), c.icon ? 1 : 0) << type << " " << slot;
      }
    }
    // 24 of the 36 slots have an icon, so adding an icon to the table means changing this number.
    EXPECT_EQ(icons, type == 2 ? 24 : 0) << "every input of the icon table, by the Xbox type only";
  }
}

TEST_F(Labels, TheAdvancedColourIsThePrimaryHueAtFullSaturation) {
  const QColor color = KeyboardUtility::advancedKeyColor(colors);
  // Hue is kept from the primary colour, while saturation and value are set to 1.0 and 0.8
  // whatever the primary has. The tolerance covers rounding in the colour's stored components.
  EXPECT_NEAR(color.hsvHueF(), colors.primary.hsvHueF(), 0.01);
  EXPECT_NEAR(color.hsvSaturationF(), 1.0, 0.01);
  EXPECT_NEAR(color.valueF(), 0.8, 0.01);
  ColorScheme grey = colors;
  // Grey has no hue, which Qt reports as -1, so the colour has to be built without taking that for
  // an angle.
  grey.primary = QColor(128, 128, 128);
  EXPECT_TRUE(KeyboardUtility::advancedKeyColor(grey).isValid());
}

}  // namespace
