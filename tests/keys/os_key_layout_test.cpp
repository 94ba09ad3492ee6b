// The drawn PC keyboard's layouts and the names of keyboard bindings.
#include "logic/keys/selected_os_key_layout.hpp"

#include <gtest/gtest.h>

#include <set>

#include "keys_test_support.hpp"
#include "logic/keys/qwerty.hpp"

using namespace Qt::StringLiterals;

namespace {

// Pins the layout tables of the drawn keyboard and the name lookup that reads them. Chosen rows
// fix the order, positions and values of the Qwerty tables; the selected layout must then be the
// standard, modifier and added rows joined in that order, and a binding's name its modifiers
// followed by its keys, joined with "+". The selected system is process-wide, so the base fixture
// puts Windows back before and after a test, and a test may switch it freely.
class OsKeyLayoutTest : public KeysTest {};

TEST_F(OsKeyLayoutTest, TablesHoldTheirRows) {
  EXPECT_EQ(Qwerty::standard().size(), 96);
  EXPECT_EQ(Qwerty::winModifier().size(), 8);
  EXPECT_EQ(Qwerty::macModifier().size(), 8);
  EXPECT_EQ(Qwerty::winAdded().size(), 29);
  EXPECT_EQ(Qwerty::macAdded().size(), 118);

  std::set<std::int64_t> usages;
  for (const KeyLayout& key : Qwerty::standard()) {
    EXPECT_EQ(key.mode, Qwerty::kKeyRow);
    usages.insert(key.value);
  }
  EXPECT_EQ(usages.size(), 96u);  // no usage drawn twice

  const KeyLayout& enter = Qwerty::standard().back();
  EXPECT_EQ(enter.label, u"EnterN\n\u2305"_s);
  EXPECT_EQ(enter.center, QPointF(41907, 10475));
  EXPECT_EQ(enter.size, QSizeF(1800, 3700));
  EXPECT_EQ(Qwerty::standard()[0].size, QSizeF(1800, 1800));
  EXPECT_EQ(Qwerty::standard()[50].label, uR"(|
\)"_s);

  EXPECT_EQ(Qwerty::winModifier()[2].center, QPointF(5951, 11428));
  EXPECT_EQ(Qwerty::macModifier()[2].center, QPointF(3569, 11428));
  EXPECT_EQ(Qwerty::macModifier()[7].label, u"command\n\u2318"_s);
  EXPECT_EQ(Qwerty::winModifier()[5].size, QSizeF(5125, 1800));
  // Row index and modifier bit must agree: row 0 holds 1, row 5 holds 32, row 7 holds 128.
  for (int bit = 0; bit < 8; ++bit) EXPECT_EQ(Qwerty::winModifier()[bit].value, 1 << bit);

  EXPECT_EQ(Qwerty::winAdded()[13].label, uR"(Non-US\and|)"_s);
  EXPECT_EQ(Qwerty::macAdded()[16].label, u"Execute"_s);
  EXPECT_EQ(Qwerty::macAdded()[16].value, 116);
  // Index and value both grow by 48 from row 16 (116) to row 64 (164), which fits a run without
  // gaps. A row added or dropped in between shows up here.
  EXPECT_EQ(Qwerty::macAdded()[64].value, 164);
  EXPECT_EQ(Qwerty::macAdded()[65].label, u"00"_s);
  EXPECT_EQ(Qwerty::macAdded()[106].value, 217);
  EXPECT_EQ(Qwerty::macAdded()[107].value, 219);  // 218 is left out
  EXPECT_EQ(Qwerty::macAdded().back().label, u"RightGUI"_s);
  for (const KeyLayout& key : Qwerty::macAdded()) {
    // With no size, an added row takes up no room in the drawing and serves the lookup by value,
    // as usage 102 does below.
    EXPECT_EQ(key.size, QSizeF(0, 0));
    EXPECT_EQ(key.mode, Qwerty::kKeyRow);
  }
}

TEST_F(OsKeyLayoutTest, StartsWithTheWindowsLayoutAndSwitchesWhole) {
  EXPECT_EQ(SelectedOsKeyLayout::osIndex(), SelectedOsKeyLayout::kWindows);
  EXPECT_EQ(SelectedOsKeyLayout::keyLayouts(), Qwerty::standard() + Qwerty::winModifier() + Qwerty::winAdded());
  SelectedOsKeyLayout::select(SelectedOsKeyLayout::kLinuxMac);
  EXPECT_EQ(SelectedOsKeyLayout::osIndex(), SelectedOsKeyLayout::kLinuxMac);
  EXPECT_EQ(SelectedOsKeyLayout::keyLayouts(), Qwerty::standard() + Qwerty::macModifier() + Qwerty::macAdded());
}

TEST_F(OsKeyLayoutTest, NamesModifiersAndKeys) {
  struct Case {
    int os;
    int bits;
    std::vector<int> usages;
    QString names;
  };
  // Bits 0 and 4 (0x11) both read "Ctrl", so the sides are not told apart, while usage 224 is
  // named by its key row, "LeftControl". Usage 0 and usages the selected table lacks add neither
  // text nor "+". Order and repeats of the usages are kept.
  const Case cases[] = {
      {SelectedOsKeyLayout::kWindows, 0x03, {4}, u"Ctrl+Shift+A"_s},
      {SelectedOsKeyLayout::kWindows, 0x11, {}, u"Ctrl+Ctrl"_s},
      {SelectedOsKeyLayout::kWindows, 0xFF, {}, u"Ctrl+Shift+Alt+Win+Ctrl+Shift+Alt+Win"_s},
      {SelectedOsKeyLayout::kLinuxMac, 0x08, {}, u"\u2318\ncommand"_s},
      {SelectedOsKeyLayout::kLinuxMac, 0x03, {4}, u"control\n\u2303+shift\n\u21E7+A"_s},
      {SelectedOsKeyLayout::kWindows, 0, {0, 0, 0}, QString()},
      {SelectedOsKeyLayout::kWindows, 0, {218}, QString()},
      {SelectedOsKeyLayout::kWindows, 0, {224}, u"LeftControl"_s},
      {SelectedOsKeyLayout::kLinuxMac, 0, {102}, u"Power"_s},
      {SelectedOsKeyLayout::kWindows, 0, {102}, QString()},
      {SelectedOsKeyLayout::kWindows, 0, {5, 4}, u"B+A"_s},
      {SelectedOsKeyLayout::kWindows, 0, {4, 4}, u"A+A"_s},
      {SelectedOsKeyLayout::kWindows, 0x40, {0x28, 0x58}, u"Alt+Enter\n\u23CE+EnterN\n\u2305"_s},
  };
  for (const Case& c : cases) {
    // The lookup reads the selected table, so the choice has to come first.
    SelectedOsKeyLayout::select(c.os);
    EXPECT_EQ(SelectedOsKeyLayout::getKeyNames(c.bits, c.usages), c.names) << c.bits;
  }
  SelectedOsKeyLayout::select(SelectedOsKeyLayout::kWindows);
  // 0x81 is bit 0 plus bit 7, so the rows with values 1 and 128 come back, lowest bit first.
  const QList<KeyLayout> modifiers = SelectedOsKeyLayout::getModifierKey(0x81);
  ASSERT_EQ(modifiers.size(), 2);
  EXPECT_EQ(modifiers[0].value, 1);
  EXPECT_EQ(modifiers[1].value, 128);
}

}  // namespace
