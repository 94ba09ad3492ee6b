// Where arguments sit in the four value bytes, and binding keys to scripts.
#include "logic/keys/key_arg_layout.hpp"

#include <gtest/gtest.h>

#include "keys_test_support.hpp"
#include "logic/keys/script_key_binding.hpp"

using namespace Qt::StringLiterals;

namespace {

// Checks where the arguments of a spec land in a binding's four value bytes, and how a script
// index is kept in the mode or in the last byte. Spec texts go through the parser first, and the
// options that come out are handed to the layout, whose places are compared with a table. The
// read, write and script tests skip the parser and work on hand-made places and bytes. A spec that
// fails to parse is reported here without ending the test and counts as having no options.
QList<ParamOption> optionsOf(const QString& spec) {
  const auto parsed = ParamParser::parse(spec);
  EXPECT_TRUE(parsed.ok()) << parsed.error().toStdString();
  return parsed.ok() ? parsed->options : QList<ParamOption>{};
}

// Expected spot of one argument: {1, 2, 2} means option 1 takes two bytes from b2, so b2 and b3.
struct Place {
  qsizetype option;
  int offset;
  int width;
  bool operator==(const ArgPlace& place) const {
    return option == place.option && offset == place.offset && width == place.width;
  }
};

void expectPlaces(const QList<ArgPlace>& places, const std::vector<Place>& expected, const QString& what) {
  // Fatal, because the loop indexes `places` by the expected count. It leaves only this helper, so
  // the caller still goes on to its next spec.
  ASSERT_EQ(places.size(), qsizetype(expected.size())) << what.toStdString();
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(expected[i] == places[qsizetype(i)])
        << what.toStdString() << " argument " << i << " at " << places[qsizetype(i)].offset << " width "
        << places[qsizetype(i)].width;
}

TEST(ArgLayout, PlacesArgumentsInSpecOrderWithinTheBudget) {
  struct Case {
    QString spec;
    int mode;
    std::vector<Place> places;
  };
  const Case cases[] = {
      {uR"(\Mb\sx\sy\ss~m)"_s, 2, {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}}},
      {uR"({\m\g\g\g}k~m)"_s, 1, {{0, 0, 4}}},
      {uR"({\m\g}a{\m\g}b~m)"_s, 4, {{0, 0, 2}, {1, 2, 2}}},
      {uR"(\uspeed\\ulevel~Fan)"_s, 64, {{0, 0, 1}, {1, 1, 2}}},
      {uR"(\uspeed\\ulevel~Fan)"_s, 240, {{0, 0, 1}, {1, 1, 2}}},
      // Mode 240 keeps b3 for the script index: three bytes.
      {uR"(\uarg0\uarg1\uarg2\uarg3~script)"_s, 240, {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}}},
      {uR"(\uarg0\uarg1\uarg2\uarg3~script)"_s, 100, {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}}},
      {uR"(\\\ucount~x)"_s, 64, {{0, 0, 4}}},
      {uR"(\\\ucount~x)"_s, 240, {}},
      // An argument that does not fit ends the layout, even if later ones would.
      {uR"(\u a\\\u b\u c~x)"_s, 64, {{0, 0, 1}}},
      {uR"({\g\g\g\g\g}five~x)"_s, 1, {}},
      {uR"(\Uo=1=2=3\ua~x)"_s, 64, {{0, 0, 1}, {1, 1, 1}}},
  };
  for (const Case& c : cases)
    expectPlaces(ArgLayout::place(optionsOf(c.spec), c.mode), c.places, c.spec);
}

TEST(ArgLayout, ReadsNumbersLittleEndianAndSignExtended) {
  const KeyValueBytes value{0xFF, 0x02, 0x01, 0x80};
  // The same byte 0xFF reads as -1 or 255: the type passed in decides the sign, the place only
  // says which bytes to take.
  EXPECT_EQ(ArgLayout::readNumber(value, {0, 0, 1}, ParamType::i8), -1);
  EXPECT_EQ(ArgLayout::readNumber(value, {0, 0, 1}, ParamType::u8), 255);
  EXPECT_EQ(ArgLayout::readNumber(value, {0, 1, 2}, ParamType::u16), 258);
  // b2 is the low byte and b3 the high one, so 0x01, 0x80 give 0x8001, which is -32767 when
  // signed.
  EXPECT_EQ(ArgLayout::readNumber(value, {0, 2, 2}, ParamType::i16), std::int16_t(0x8001));
  EXPECT_EQ(ArgLayout::readNumber(value, {0, 0, 4}, ParamType::u32), 0x800102FF);
  EXPECT_EQ(ArgLayout::readNumber(value, {0, 0, 4}, ParamType::i32), std::int32_t(0x800102FF));
}

TEST(ArgLayout, WritesWithinTheBudgetOnly) {
  KeyValueBytes value{9, 9, 9, 9};
  // 258 is 0x0102, stored low byte first as 2, 1. The nines on both sides must stay.
  EXPECT_TRUE(ArgLayout::writeNumber(value, 64, {0, 1, 2}, 258));
  EXPECT_EQ(value, (KeyValueBytes{9, 2, 1, 9}));
  EXPECT_TRUE(ArgLayout::writeNumber(value, 64, {0, 0, 1}, -2));
  EXPECT_EQ(value, (KeyValueBytes{0xFE, 2, 1, 9}));

  // b3 of mode 240 holds the script index: nothing reaches it.
  KeyValueBytes script{1, 2, 3, 100};
  // This place covers b2 and b3. Although b2 is free in mode 240, the write is refused as a whole,
  // and the comparison below shows that no part of it was done.
  EXPECT_FALSE(ArgLayout::writeNumber(script, 240, {0, 2, 2}, 0xFFFF));
  EXPECT_FALSE(ArgLayout::writeNumber(script, 240, {0, 0, 4}, 0));
  const std::uint8_t keys[] = {4, 5};
  EXPECT_FALSE(ArgLayout::writeBytes(script, 240, 2, keys));
  EXPECT_EQ(script, (KeyValueBytes{1, 2, 3, 100}));
  EXPECT_TRUE(ArgLayout::writeBytes(script, 240, 1, keys));
  EXPECT_EQ(script, (KeyValueBytes{1, 4, 5, 100}));

  // Nothing beyond b3, nor before b0, in any mode.
  KeyValueBytes plain{};
  // Two bytes from offset 3 would need a fifth byte, and offset -1 starts before the first.
  EXPECT_FALSE(ArgLayout::writeBytes(plain, 1, 3, keys));
  EXPECT_FALSE(ArgLayout::writeBytes(plain, 1, -1, keys));
  EXPECT_FALSE(ArgLayout::writeNumber(plain, 1, {0, 1, 4}, 1));
  EXPECT_EQ(plain, (KeyValueBytes{}));
}

TEST(ScriptKeyBinding, ScriptIndexOfABinding) {
  const std::uint8_t none[] = {0, 0, 0, 0};
  const std::uint8_t first[] = {0, 0, 0, 1};
  const std::uint8_t short_[] = {0, 0, 1};
  // Modes 64 to 127 carry the index themselves, as mode - 64, so the bytes do not matter here.
  EXPECT_EQ(ScriptKeyBinding::scriptIndex(64, none), 0);
  EXPECT_EQ(ScriptKeyBinding::scriptIndex(127, none), 63);
  // In mode 240 b3 holds the index plus one: 0 means no script and 1 means script 0.
  EXPECT_EQ(ScriptKeyBinding::scriptIndex(240, none), std::nullopt);
  EXPECT_EQ(ScriptKeyBinding::scriptIndex(240, first), 0);
  // Three bytes have no b3; the trailing 1 must not be taken for it.
  EXPECT_EQ(ScriptKeyBinding::scriptIndex(240, short_), std::nullopt);
  EXPECT_EQ(ScriptKeyBinding::scriptIndex(63, first), std::nullopt);
  EXPECT_EQ(ScriptKeyBinding::scriptIndex(128, first), std::nullopt);
  for (int mode = 0; mode < 256; ++mode)
    EXPECT_EQ(ScriptKeyBinding::isScriptMode(mode), (mode >= 64 && mode <= 127) || mode == 240) << mode;
}

TEST(ScriptKeyBinding, EncodesScriptBindings) {
  struct Case {
    std::vector<std::uint8_t> value;
    int currentMode;
    int index;
    KeyValueBytes expectedValue;
    int expectedMode;
  };
  // Indexes up to 63 go into the mode, larger ones into b3: 64 gives mode 240 with b3 = 65. Going
  // from mode 240 to index 5 clears the old b3 of 70, while a b3 of 4 under mode 0 is kept. Short
  // values are filled up with zeros.
  const Case cases[] = {
      {{1, 2, 3, 4}, 0, 63, {1, 2, 3, 4}, 127},
      {{1, 2, 3, 4}, 0, 64, {1, 2, 3, 65}, 240},
      {{}, 0, 254, {0, 0, 0, 255}, 240},
      {{1, 2, 3, 70}, 240, 5, {1, 2, 3, 0}, 69},
      {{1, 2}, 3, 0, {1, 2, 0, 0}, 64},
  };
  for (const Case& c : cases) {
    const auto encoded = ScriptKeyBinding::encode(c.value, c.currentMode, c.index);
    ASSERT_TRUE(encoded.ok()) << c.index;
    EXPECT_EQ(encoded->value, c.expectedValue) << c.index;
    EXPECT_EQ(encoded->mode, c.expectedMode) << c.index;
    EXPECT_EQ(ScriptKeyBinding::scriptIndex(encoded->mode, encoded->value), c.index);
  }
  // 255 would need 256 in b3, and -1 would be stored as 0, which reads as no script.
  for (const int index : {255, -1}) {
    const auto refused = ScriptKeyBinding::encode(std::vector<std::uint8_t>{}, 0, index);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().contains(u"scriptIndex"_s));
  }
}

}  // namespace
