/*
 * Checks the name tables for keys, media keys, mouse buttons and modifiers, and the mapping
 * between ASCII characters and key usages. Names and values must convert both ways without loss,
 * while characters convert to usages many to one, so the way back gives one fixed choice.
 */
#include "logic/scripts/hid_keys.hpp"

#include <gtest/gtest.h>

#include <set>

#include "logic/scripts/key_codes.hpp"

namespace {

// Looking up each entry in both directions also proves that names and values are unique: if two
// entries shared a value, name() could return only one of them.
TEST(HIDKeys, TablesHaveTheirSizesAndExactInverses) {
  const std::pair<const HidNameTable*, int> tables[] = {{&HIDKeys::keys(), 159},
                                                        {&HIDKeys::media(), 30},
                                                        {&HIDKeys::mouse(), 5},
                                                        {&HIDKeys::modifiers(), 8}};
  for (const auto& [table, size] : tables) {
    ASSERT_EQ(table->entries().size(), size);
    for (const HidName& entry : table->entries()) {
      EXPECT_EQ(table->value(entry.name), entry.value) << entry.name.toStdString();
      EXPECT_EQ(table->name(entry.value), entry.name);
    }
  }
}

// Mouse and modifier values are single bits, so hidmouse_4 is 1 << 4 = 16 and the next bit, 32,
// has no name. Names must match to the letter, including the spelling hidmedia_ToggleCmera.
TEST(HIDKeys, LookupsAreCaseSensitiveAndGapsHaveNoName) {
  EXPECT_EQ(HIDKeys::label2Key(u"hidkey_A"), 4);
  EXPECT_EQ(HIDKeys::label2Key(u"hidkey_a"), std::nullopt);
  EXPECT_EQ(HIDKeys::key2Label(0x32), std::nullopt);
  EXPECT_EQ(HIDKeys::key2Label(0xE7), QStringLiteral("hidkey_MetaRight"));
  EXPECT_EQ(HIDKeys::key2Label(0x9B), QStringLiteral("hidkey_Abort"));
  EXPECT_EQ(HIDKeys::label2Modifier(u"hidkey_R_Meta"), 128);
  EXPECT_EQ(HIDKeys::label2Mouse(u"hidmouse_4"), 16);
  EXPECT_EQ(HIDKeys::mouse2Label(32), std::nullopt);
  EXPECT_EQ(HIDKeys::media2Label(0), std::nullopt);
  EXPECT_EQ(HIDKeys::media2Label(31), std::nullopt);
  EXPECT_EQ(HIDKeys::label2Media(u"hidmedia_ToggleCmera"), 3);
  EXPECT_EQ(HIDKeys::modifiers().entries().front().name, QStringLiteral("hidkey_L_Ctrl"));
  EXPECT_EQ(HIDKeys::keys().entries().back().name, QStringLiteral("hidkey_MetaRight"));
}

TEST(KeyCodes, PrintableAsciiMapsToUsKeys) {
  int mapped = 0;
  for (char16_t c = 0; c < 128; ++c) {
    if (KeyCodes::ascii2HidKey(QChar(c))) ++mapped;
  }
  // ASCII has 95 printable characters, and the space is not mapped, which leaves 94.
  EXPECT_EQ(mapped, 94);
  for (QChar c : {QChar(u' '), QChar(u'\t'), QChar(u'\n'), QChar(u'é')})
    EXPECT_EQ(KeyCodes::ascii2HidKey(c), std::nullopt);
  struct Case {
    char16_t plain;
    char16_t shifted;
    int usage;
  };
  const Case cases[] = {{u'a', u'A', 4},  {u'z', u'Z', 29},  {u'1', u'!', 30},
                        {u'0', u')', 39}, {u'-', u'_', 45},  {u'\\', u'|', 49},
                        {u';', u':', 51}, {u'\'', u'"', 52}, {u'/', u'?', 56}};
  for (const Case& c : cases) {
    EXPECT_EQ(KeyCodes::ascii2HidKey(QChar(c.plain)), c.usage);
    EXPECT_EQ(KeyCodes::ascii2HidKey(QChar(c.shifted)), c.usage);
    // The plain and shifted characters share a usage, so the reverse lookup returns the shifted
    // one: 4 gives A and 30 gives the exclamation mark.
    EXPECT_EQ(KeyCodes::hidKey2Ascii(c.usage), QChar(c.shifted));
  }
  EXPECT_EQ(KeyCodes::hidKey2Ascii(44), std::nullopt);
  EXPECT_EQ(KeyCodes::hidKey2Ascii(50), std::nullopt);
}

}  // namespace
