// Palette tables, and the conversions between palette rows and bindings.
#include "logic/keys/key_layout.hpp"

#include <gtest/gtest.h>

#include "keys_test_support.hpp"

using namespace Qt::StringLiterals;
using zuvi::api::zuvi_device::structures::KeyData;

namespace {

// Checks the palette tables and the two conversions between a palette row and a key binding. A row
// keeps its four value bytes as one number with b0 lowest, so `4 << 8` stands for b1 = 4. Writing
// a row fills the mode and value bytes of a record, and the lookup goes from such a record back to
// a row, or to nothing when no row fits. The gamepad input tables at the end are separate: there a
// row's number is a slot from 0 to 35. The helper turns value bytes into ints for comparison and
// gives an empty list when the record has none.
std::vector<int> valueBytes(const KeyData& data) {
  const auto value = data.key_val();
  return value ? std::vector<int>(value->begin(), value->end()) : std::vector<int>{};
}

// Sizes and single rows at fixed indexes are checked together, so that a row added, dropped or
// moved in a table shows up even where the count stays right.
TEST(PaletteTables, HoldTheirRows) {
  EXPECT_EQ(KeyLayout::basic().size(), 48);
  EXPECT_EQ(KeyLayout::system().size(), 78);
  EXPECT_EQ(KeyLayout::extension().size(), 27);
  EXPECT_EQ(KeyLayout::gamepad().size(), 10);
  EXPECT_EQ(KeyLayout::special().size(), 4);

  EXPECT_EQ(KeyLayout::basic()[0], KeyLayout::paletteKey(u"A"_s, 0, 4 << 8));
  EXPECT_EQ(KeyLayout::basic()[40], KeyLayout::paletteKey(uR"(\)"_s, 0, 49 << 8));
  EXPECT_EQ(KeyLayout::basic().back(), KeyLayout::paletteKey(QString(), 0, 0));
  EXPECT_EQ(KeyLayout::system()[18], KeyLayout::paletteKey(u"ろ/Ro"_s, 0, 135 << 8));
  EXPECT_EQ(KeyLayout::system()[24], KeyLayout::paletteKey(u"\u23F5"_s, 0, 79 << 8));
  EXPECT_EQ(KeyLayout::system()[48], KeyLayout::paletteKey(u"F12"_s, 0, 69 << 8));
  // F12 and F13 are neighbours in the table although their codes jump from 69 to 104.
  EXPECT_EQ(KeyLayout::system()[49], KeyLayout::paletteKey(u"F13"_s, 0, 104 << 8));
  EXPECT_EQ(KeyLayout::system().back(), KeyLayout::paletteKey(u"NumEnt"_s, 0, 88 << 8));
  EXPECT_EQ(KeyLayout::extension()[7], KeyLayout::paletteKey(u"Stop"_s, 3, 28));
  EXPECT_EQ(KeyLayout::extension()[26], KeyLayout::paletteKey(u"Mouse Key7"_s, 2, 64));
  // 261 is 0x0105, so b0 is 5 and b1 is 1.
  EXPECT_EQ(KeyLayout::gamepad()[9], KeyLayout::paletteKey(u"RZ right"_s, 59, 261));
  EXPECT_EQ(KeyLayout::special()[2], KeyLayout::paletteKey(u"Combo"_s, 10, 64));

  // The fields a palette row does not set itself must keep these defaults.
  const KeyLayout& row = KeyLayout::basic()[0];
  EXPECT_EQ(row.size, QSizeF(56, 56));
  EXPECT_EQ(row.center, QPointF(0, 0));
  EXPECT_TRUE(row.selectable);
  EXPECT_FALSE(row.tooltip);
  EXPECT_FALSE(row.style);
  EXPECT_TRUE(row.overlays.isEmpty());

  std::vector<int> modes;
  for (const auto& [mode, rows] : KeyLayout::mode2KeyLayouts()) modes.push_back(mode);
  // Also fixes the order of iteration, which is by ascending mode and not by table.
  EXPECT_EQ(modes, (std::vector<int>{0, 2, 3, 4, 6, 9, 10, 59}));
  EXPECT_EQ(KeyLayout::mode2KeyLayouts().at(0).size(), 48 + 78);
  EXPECT_EQ(KeyLayout::mode2KeyLayouts().at(2).front().label, u"Mouse Left"_s);
  EXPECT_EQ(KeyLayout::mode2KeyLayouts().at(3).size(), 20);
  EXPECT_EQ(KeyLayout::mode2KeyLayouts().at(6), QList<KeyLayout>{KeyLayout::special()[0]});
}

TEST(PaletteConversion, NamesBindings) {
  struct Case {
    int mode;
    std::initializer_list<int> value;
    std::optional<KeyLayout> expected;
  };
  // For plain keys all four bytes must match a row: A with a modifier in b0 names nothing, nor
  // does mouse value 3, which is buttons 1 and 2 together. Modes 4, 6, 9 and 10 are recognised by
  // the mode alone, whatever the bytes hold. Script rows are named by index, so mode 70 is M6 (70
  // - 64), and mode 240 with b3 = 100 is M99. For mode 59 the bytes 4, 1 make 4 + 256 = 260.
  const Case cases[] = {
      {0, {0, 0, 0, 0}, KeyLayout::basic().back()},
      {0, {0, 4, 0, 0}, KeyLayout::basic()[0]},
      {0, {2, 4, 0, 0}, std::nullopt},
      {0, {0, 224, 0, 0}, KeyLayout::paletteKey(u"L-Ctrl"_s, 0, 224 << 8)},
      {3, {13, 0, 0, 0}, KeyLayout::extension()[15]},
      {3, {28, 0, 0, 0}, KeyLayout::extension()[7]},
      {3, {13, 5, 0, 0}, std::nullopt},
      {2, {1, 0, 0, 0}, KeyLayout::paletteKey(u"Mouse Left"_s, 2, 1)},
      {2, {3, 0, 0, 0}, std::nullopt},
      {2, {1, 1, 0, 0}, std::nullopt},
      {59, {4, 1, 0, 0}, KeyLayout::paletteKey(u"Z left"_s, 59, 260)},
      {6, {1, 2, 3, 4}, KeyLayout::special()[0]},
      {4, {0, 0, 0, 0}, KeyLayout::special()[1]},
      {10, {4, 5, 6, 10}, KeyLayout::special()[2]},
      {9, {4, 5, 6, 7}, KeyLayout::special()[3]},
      {70, {9, 9, 9, 9}, KeyLayout::paletteKey(u"M6"_s, 70, 0)},
      {240, {0, 0, 0, 100}, KeyLayout::paletteKey(u"M99"_s, 240, std::int64_t(100) << 24)},
      {240, {0, 0, 0, 0}, std::nullopt},
      {128, {3, 0, 0, 0}, KeyLayout::paletteKey(u"TgFn3"_s, 128, 3)},
      {129, {0, 0, 0, 0}, KeyLayout::paletteKey(u"SwFn0"_s, 129, 0)},
      {7, {0, 0, 0, 0}, std::nullopt},
      {31, {0, 0, 0, 0}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeyLayout::devKeyData2KeyLayout(binding(c.mode, c.value)), c.expected) << "mode " << c.mode;

  // A record cut off before its value bytes names nothing.
  const KeyData cut = KeyData::new_(zuvi::api::zuvi_device::structures::RwBytes::new_({0, 0, 0, 0, 0}));
  // Five bytes are the mode, three reserved bytes and just one of the four value bytes.
  EXPECT_EQ(KeyLayout::devKeyData2KeyLayout(cut), std::nullopt);
}

TEST(PaletteConversion, WritesRowsIntoBindings) {
  const KeyData data = binding(5, {9, 9, 9, 9}, 0xAA);
  // The record is changed in place even though `data` is const here, so the checks below read the
  // same object again after each write.
  KeyLayout::keyLayout2DevKeyData(KeyLayout::basic().back(), data);
  EXPECT_EQ(data.key_mode(), 0);
  EXPECT_EQ(valueBytes(data), (std::vector<int>{0, 0, 0, 0}));

  KeyLayout::keyLayout2DevKeyData(KeyLayout::gamepad()[8], data);
  EXPECT_EQ(data.key_mode(), 59);
  EXPECT_EQ(valueBytes(data), (std::vector<int>{4, 1, 0, 0}));

  // The shift is done in 64 bits because a b3 of 128 or more, shifted by 24, would overflow an
  // int.
  KeyLayout::keyLayout2DevKeyData(KeyLayout::paletteKey(u"M70"_s, 240, std::int64_t(71) << 24), data);
  EXPECT_EQ(data.key_mode(), 240);
  EXPECT_EQ(valueBytes(data), (std::vector<int>{0, 0, 0, 71}));
  // The reserved bytes stay.
  EXPECT_EQ(data.into_vec(), (zuvi::api::zuvi_device::structures::Bytes{240, 0xAA, 0xAA, 0xAA, 0, 0, 0, 71}));
}

// Every row the palette offers, bound to a key, names that key again.
TEST(PaletteConversion, EveryRowSurvivesARoundTripThroughABinding) {
  for (const QList<KeyLayout>* table :
       {&KeyLayout::basic(), &KeyLayout::system(), &KeyLayout::extension(), &KeyLayout::gamepad()}) {
    for (const KeyLayout& row : *table) {
      // Starts from 0xEE everywhere, so a mode or value byte that the conversion forgot to write
      // would spoil the lookup.
      const KeyData data = binding(0xEE, {0xEE, 0xEE, 0xEE, 0xEE});
      KeyLayout::keyLayout2DevKeyData(row, data);
      EXPECT_EQ(KeyLayout::devKeyData2KeyLayout(data), row) << row.label.toStdString();
    }
  }
  // These rows are looked up by mode only, so the mode is checked on its own too.
  for (const KeyLayout& row : KeyLayout::special()) {
    const KeyData data = binding(0, {});
    KeyLayout::keyLayout2DevKeyData(row, data);
    EXPECT_EQ(data.key_mode(), row.mode);
    EXPECT_EQ(KeyLayout::devKeyData2KeyLayout(data), row) << row.label.toStdString();
  }
}

TEST(GamepadInputs, TablesHaveOneRowPerSlot) {
  for (const bool classic : {false, true}) {
    const QList<KeyLayout>& rows = KeyLayout::gamepadCfgKeys(classic);
    // Must hold before the loop, which indexes all 36 slots.
    ASSERT_EQ(rows.size(), 36);
    for (int slot = 0; slot < 36; ++slot) {
      // Position and slot number agree in these full tables; the shorter palette lists below do
      // not keep that.
      EXPECT_EQ(rows[slot].value, slot);
      EXPECT_EQ(rows[slot].mode, 240);
      EXPECT_EQ(rows[slot].size, QSizeF(56, 56));
      EXPECT_FALSE(rows[slot].tooltip);
    }
  }
  // Compares addresses: the call must return the shared table itself, not an equal copy.
  EXPECT_EQ(&KeyLayout::gamepadCfgKeys(true), &KeyLayout::classicGamepadCfgKeys());
  EXPECT_EQ(&KeyLayout::gamepadCfgKeys(false), &KeyLayout::xboxGamepadCfgKeys());

  const QList<KeyLayout> xbox = KeyLayout::gamepadCfgPaletteKeys(false);
  const QList<KeyLayout> classic = KeyLayout::gamepadCfgPaletteKeys(true);
  // The palette lists leave slots out, 11 of the 36 for Xbox and 3 for classic. A row's slot must
  // therefore be taken from its `value`, not from its index.
  EXPECT_EQ(xbox.size(), 25);
  EXPECT_EQ(classic.size(), 33);
  EXPECT_EQ(xbox.front().label, u"L \u2190"_s);
  EXPECT_EQ(xbox[6].value, 8);  // slots 6 and 7 are left out
  EXPECT_EQ(classic.back().label, u"D \u2190"_s);

  EXPECT_EQ(KeyLayout::xboxGamepadCfgKeys()[6].label, u"GP 6"_s);
  EXPECT_TRUE(KeyLayout::isPlaceholderGamepadCfgKey(KeyLayout::xboxGamepadCfgKeys()[6]));
  // The label alone does not make a placeholder: this row has the same text and number, but mode 0
  // where the table rows have 240.
  EXPECT_FALSE(KeyLayout::isPlaceholderGamepadCfgKey(KeyLayout::paletteKey(u"GP 6"_s, 0, 6)));
  EXPECT_EQ(KeyLayout::classicGamepadCfgKeys()[6].label, u"Z \u21BB"_s);
  EXPECT_EQ(KeyLayout::xboxGamepadCfgKeys()[27].label, u"\U0001F349"_s);
}

TEST(GamepadInputs, LabelsAndIconsOfSlots) {
  // Slots outside 0 to 35 have no label in either table, and neither do slots without a named
  // input, such as 6 for Xbox or 35 for classic. Classic slots 17 to 28 are B1 to B12, that is
  // slot - 16.
  const struct {
    int slot;
    bool classic;
    std::optional<QString> label;
  } cases[] = {
      {6, false, std::nullopt},  {6, true, u"Z \u21BB"_s}, {36, false, std::nullopt},
      {36, true, std::nullopt},  {-1, false, std::nullopt}, {-1, true, std::nullopt},
      {28, true, u"B12"_s},      {28, false, std::nullopt}, {17, true, u"B1"_s},
      {14, true, u"A"_s},        {29, false, u"A"_s},       {35, true, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeyLayout::gamepadCfgLabelForIndex(c.slot, c.classic), c.label) << c.slot << " " << c.classic;

  EXPECT_EQ(KeyLayout::xboxIconAssetForLabel(u"A"), u"assets/icons/a-filled.png"_s);
  EXPECT_EQ(KeyLayout::xboxIconAssetForLabel(u"R \u2192"), u"assets/icons/right-joystick-right.png"_s);
  // Labels must match exactly: neither another letter case nor a trailing blank finds the icon of
  // "A".
  for (const QString& label : {u"TH"_s, u"GP 6"_s, u"\U0001F349"_s, u"a"_s, u"A "_s})
    EXPECT_EQ(KeyLayout::xboxIconAssetForLabel(label), std::nullopt) << label.toStdString();
  // Every named Xbox input but the slot-27 one has an icon.
  int withIcon = 0;
  for (const KeyLayout& row : KeyLayout::gamepadCfgPaletteKeys(false))
    if (KeyLayout::xboxIconAssetForLabel(row.label)) ++withIcon;
  // 25 named rows less the one without an icon.
  EXPECT_EQ(withIcon, 24);
}

}  // namespace
