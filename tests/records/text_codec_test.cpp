// The device text codec: encoding, reading, fitting and the string record.
#include <gtest/gtest.h>

#include "record_test_util.hpp"
#include "zuvi/api/zuvi_device/structures/string_content.hpp"

namespace {

using namespace records_test;
using zuvi::api::zuvi_device::structures::StringContent;

// Checks how text is stored in and read from byte buffers under encoding 2 (GB18030), 3 (UTF-16LE)
// and 4 (UTF-8), first through the raw buffer view and then through the string record built on it.
// Text ends with a zero of the encoding's unit size, and that terminator counts when deciding
// whether a write fits. A plain write is refused whole if it does not fit, whereas changing a
// record's encoding shortens the text to what fits. The constants are UTF-8 literals picked for
// their differing widths in the three encodings.
const char* const kZhong = "\xE4\xB8\xAD";         // U+4E2D
const char* const kGrin = "\xF0\x9F\x98\x80";       // U+1F600
const char* const kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The bytes `str` writes for `text`, read back from a roomy buffer.
Bytes stored(std::uint8_t encoding, const std::string& text) {
  // 0xEE marks bytes the write did not touch, and the loop below strips them from the end. This
  // cannot eat into the text, because what is written ends in a zero terminator.
  auto view = view_of(Bytes(16, 0xEE));
  EXPECT_EQ(view.str(encoding, 0, text), text);
  auto bytes = view.into_vec();
  while (!bytes.empty() && bytes.back() == 0xEE) bytes.pop_back();
  return bytes;
}

TEST(TextCodec, EncodesInTheDeviceEncodings) {
  struct Case {
    std::uint8_t encoding;
    std::string text;
    Bytes bytes;
  };
  // U+1F600 minus 0x10000 is 0xF600; its upper ten bits give the unit D83D and its lower ten DE00,
  // stored low byte first as 3D D8 00 DE. The terminator is one zero byte for encodings 2 and 4
  // and two for 3.
  const Case cases[] = {
      {2, "abc", {0x61, 0x62, 0x63, 0x00}},
      {3, "abc", {0x61, 0x00, 0x62, 0x00, 0x63, 0x00, 0x00, 0x00}},
      {4, "abc", {0x61, 0x62, 0x63, 0x00}},
      {2, kZhong, {0xD6, 0xD0, 0x00}},
      {3, kZhong, {0x2D, 0x4E, 0x00, 0x00}},
      {4, kZhong, {0xE4, 0xB8, 0xAD, 0x00}},
      {3, kGrin, {0x3D, 0xD8, 0x00, 0xDE, 0x00, 0x00}},  // surrogate pair, high unit first
      {2, kGrin, {0x94, 0x39, 0xFC, 0x36, 0x00}},        // four-byte GB18030
      {4, kGrin, {0xF0, 0x9F, 0x98, 0x80, 0x00}},
      {3, "", {0x00, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "encoding " << int(c.encoding) << " text " << c.text);
    EXPECT_EQ(stored(c.encoding, c.text), c.bytes);
    // Empty text does not survive the round trip: its terminator is written, but reading it back
    // gives no value instead of an empty string.
    EXPECT_EQ(view_of(c.bytes).str(c.encoding, 0), c.text.empty() ? std::nullopt : std::optional(c.text));
  }
}

TEST(TextCodec, FromStrEncodesAnyOtherByteAsUtf8) {
  std::optional<RwBytes> view = RwBytes::from_str(3, "abc");
  EXPECT_EQ(view->into_vec(), (Bytes{0x61, 0x00, 0x62, 0x00, 0x63, 0x00, 0x00, 0x00}));
  EXPECT_EQ(view->offset(), 0u);
  EXPECT_EQ(view->len(), 8u);

  // Unlike str(), which refuses encoding 1 for reading and writing, from_str() falls back to UTF-8
  // here.
  view = RwBytes::from_str(1, kZhong);
  EXPECT_EQ(view->into_vec(), (Bytes{0xE4, 0xB8, 0xAD, 0x00}));
}

// Texts may be passwords: not even a debug line tells of them.
TEST(TextCodec, LogsNothingOfTheTextsItEncodesOrDecodes) {
  for (std::uint8_t encoding : {2, 3, 4}) {
    SCOPED_TRACE(int(encoding));
    EXPECT_EQ(logged_by([&] {
                RwBytes made = RwBytes::from_str(encoding, "s3cret");
                EXPECT_EQ(made.str(encoding, 0), "s3cret");
                // In UTF-16 the seven characters and the terminator take 7 * 2 + 2 = 16 bytes, so
                // this area is just large enough for all three encodings.
                RwBytes area = view_of(Bytes(16, 0));
                EXPECT_EQ(area.str(encoding, 0, "hunter2"), "hunter2");
                EXPECT_EQ(area.str(encoding, 0), "hunter2");
              }),
              "");
  }
}

TEST(TextCodec, ReadsUpToTheTerminator) {
  struct Case {
    const char* name;
    std::uint8_t encoding;
    Bytes bytes;
    std::optional<std::string> text;
  };
  // UTF-16 is scanned in two-byte steps from the start: 61 00 | 00 62 | 00 00 has adjacent zeros
  // at 1 and 2, yet they belong to different units, so the text is "a" plus U+6200. Malformed
  // input differs by encoding: 2 and 3 put in a replacement character, while 4 gives no text at
  // all. A leading byte-order mark overrides the encoding and is not part of the result.
  const Case cases[] = {
      {"UTF-16 stops at an even zero unit", 3, {0x61, 0x00, 0x62, 0x00, 0x00, 0x00, 0x63, 0x00}, "ab"},
      {"UTF-16 zero bytes in different units end nothing", 3, {0x61, 0x00, 0x00, 0x62, 0x00, 0x00},
       "a\xE6\x88\x80"},
      {"UTF-16 odd trailing byte is ignored", 3, {0x61, 0x00, 0x62}, "a"},
      {"UTF-16 without terminator reads to the end", 3, {0x61, 0x00, 0x62, 0x00}, "ab"},
      {"UTF-16 surrogate pair", 3, {0x3D, 0xD8, 0x00, 0xDE, 0x00, 0x00}, kGrin},
      {"UTF-16 unpaired surrogate", 3, {0x00, 0xD8, 0x61, 0x00}, std::string(kReplacement) + "a"},
      {"UTF-16 single byte", 3, {0x61}, std::nullopt},
      {"GB18030 without terminator", 2, {0x61, 0x62}, "ab"},
      {"GB18030 stops at zero", 2, {0xD6, 0xD0, 0x00, 0x61}, kZhong},
      {"GB18030 UTF-8 mark", 2, {0xEF, 0xBB, 0xBF, 0xE4, 0xB8, 0xAD, 0x00}, kZhong},
      // The zero byte ends the text first: FF FE then one odd byte of UTF-16LE.
      {"GB18030 UTF-16LE mark ending at the zero byte", 2, {0xFF, 0xFE, 0x61, 0x00}, kReplacement},
      {"UTF-16 UTF-16LE mark", 3, {0xFF, 0xFE, 0x61, 0x00}, "a"},
      {"UTF-16 UTF-16BE mark", 3, {0xFE, 0xFF, 0x00, 0x61}, "a"},  // 00 61 is no zero unit
      {"GB18030 malformed", 2, {0xC3, 0x28}, std::string(kReplacement) + "("},
      {"UTF-8 malformed is absent", 4, {0xC3, 0x28}, std::nullopt},
      {"UTF-8 surrogate is absent", 4, {0xED, 0xA0, 0x80}, std::nullopt},
      {"empty text is absent", 2, {0x00, 0x61}, std::nullopt},
      {"empty UTF-16 text is absent", 3, {0x00, 0x00, 0x61, 0x00}, std::nullopt},
      {"encoding 1 is absent", 1, {0x61, 0x00}, std::nullopt},
      {"encoding 5 is absent", 5, {0x61, 0x00}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(view_of(c.bytes).str(c.encoding, 0), c.text);
  }
}

TEST(TextCodec, GbMarkedUtf16DecodesAsUtf16) {
  // A byte-order mark selects UTF-16 under GB18030 too, for texts whose
  // units hold no zero byte (GB18030's terminator is one zero byte).
  EXPECT_EQ(view_of({0xFF, 0xFE, 0x2D, 0x4E}).str(2, 0), kZhong);
  // The same character with its bytes swapped: the mark FE FF makes 4E 2D read high byte first.
  // Neither input has a terminator, so both are read to the end of the buffer.
  EXPECT_EQ(view_of({0xFE, 0xFF, 0x4E, 0x2D}).str(2, 0), kZhong);
}

TEST(TextCodec, ReadingReachesPastTheViewButNotPastTheBuffer) {
  auto buffer = view_of({0x78, 0x61, 0x62, 0x63, 0x00, 0x79});
  // The window covers only the byte 61, but the text is followed up to the zero at buffer offset
  // 4. Offsets given to str() count from the window, so 4 means buffer offset 5, the "y".
  auto window = buffer.ref_at(1, 1);
  EXPECT_EQ(window->str(4, 0), "abc");
  EXPECT_EQ(window->str(4, 4), "y");
  EXPECT_FALSE(window->str(4, 5));  // starts at the buffer's end
  EXPECT_FALSE(window->str(3, 4));  // no whole unit left
}

TEST(TextCodec, WritingRefusesWhatDoesNotFit) {
  struct Case {
    const char* name;
    std::uint8_t encoding;
    std::string text;
    bool fits;
  };
  // The size that counts is the encoded text plus terminator: "ab" in UTF-16 is 2 * 2 + 2 = 6
  // bytes and a surrogate pair is 4 + 2 = 6, both too long for the 4-byte area.
  const Case cases[] = {
      {"abc with terminator fits 4 bytes", 2, "abc", true},
      {"abcd needs 5 bytes", 2, "abcd", false},
      {"a in UTF-16 fits", 3, "a", true},
      {"ab in UTF-16 needs 6 bytes", 3, "ab", false},
      {"a surrogate pair needs 6 bytes", 3, kGrin, false},
      {"encoding 1 writes nothing", 1, "a", false},
      {"encoding 5 writes nothing", 5, "a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto record = view_of({0x02, 0xEE, 0xEE, 0xEE, 0xEE});
    auto area = record.ref_at(1, 4);  // a 4-byte text area
    auto result = area->str(c.encoding, 0, c.text);
    EXPECT_EQ(result.has_value(), c.fits);
    if (!c.fits) {
      // The whole buffer is compared, including the byte before the area, to show that a refused
      // write leaves no partial text behind.
      EXPECT_EQ(record.into_vec(), (Bytes{0x02, 0xEE, 0xEE, 0xEE, 0xEE}));
    }
  }
}

TEST(StringContent, CreateSplitsOffTheEncodingByteAndSharesTheBuffer) {
  auto buffer = view_of({0x04, 0x61, 0x62, 0x63, 0x00});
  auto record = StringContent::create(buffer);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->encoding(), 4);
  EXPECT_EQ(record->str(), "abc");
  EXPECT_EQ(record->bytes_len(), 4u);
  EXPECT_EQ(record->len(), 3);  // UTF-8 characters count by their UTF-8 length
  // Only the text area is copied out; the encoding byte is kept apart from it.
  EXPECT_EQ(record->into_vec(), (Bytes{0x61, 0x62, 0x63, 0x00}));

  EXPECT_EQ(record->str("xy"), "xy");
  // The area starts at buffer offset 1, so 78 79 00 lands there and the leading encoding byte
  // stays 04. The last zero was already in the buffer.
  EXPECT_EQ(buffer.into_vec(), (Bytes{0x04, 0x78, 0x79, 0x00, 0x00}));

  auto failed = StringContent::create(view_of({}));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "encoding not found in StringContent");
  // The encoding byte alone is enough to create a record; its text area is then empty, which is
  // not an error.
  auto only_encoding = StringContent::create(view_of({0x03}));
  ASSERT_TRUE(only_encoding);
  EXPECT_EQ(only_encoding->bytes_len(), 0u);
  EXPECT_FALSE(only_encoding->str());
}

TEST(StringContent, NewAndEmptyUseUtf16AndCloneDetaches) {
  auto empty = StringContent::empty();
  EXPECT_EQ(empty.encoding(), 3);
  EXPECT_EQ(empty.bytes_len(), 0u);
  EXPECT_FALSE(empty.str());
  EXPECT_EQ(empty.len(), 0);
  // Even the shortest text needs room for itself and a terminator, and this area has no bytes.
  EXPECT_FALSE(empty.str("a"));

  // new_() takes all bytes as text area and assumes encoding 3, in contrast to create(), which
  // takes the first byte as the encoding.
  auto record = StringContent::new_(view_of({0x61, 0x00, 0x00, 0x00}));
  EXPECT_EQ(record.encoding(), 3);
  EXPECT_EQ(record.str(), "a");
  auto clone = record.deep_clone();
  clone.encoding_byte(2);
  clone.str("b");
  EXPECT_EQ(record.str(), "a");
  EXPECT_EQ(record.encoding_byte(), 3);

  // Without an encoding byte the record cannot interpret its area, so reads and writes give
  // nothing and the length is 0, though the bytes are still there.
  record.encoding_byte(std::nullopt);
  EXPECT_FALSE(record.str());
  EXPECT_FALSE(record.str("z"));
  EXPECT_EQ(record.len(), 0);
}

TEST(StringContent, CharacterLengthsPerEncoding) {
  struct Case {
    std::uint8_t encoding;
    std::string text;
    std::vector<std::uint8_t> lengths;
  };
  const std::string text = std::string("a") + kZhong + kGrin;
  // One entry per character, not per unit: a surrogate pair counts once with 4 bytes. The
  // terminator is left out, so empty text gives an empty list, and encoding 1 is measured as
  // UTF-8.
  const Case cases[] = {
      {3, std::string(kZhong) + kGrin, {2, 4}},
      {3, text, {2, 2, 4}},
      {2, text, {1, 2, 4}},
      {4, text, {1, 3, 4}},
      {1, text, {1, 3, 4}},
      {2, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "encoding " << int(c.encoding));
    EXPECT_EQ(StringContent::get_str_len(c.encoding, c.text), c.lengths);
  }
  auto record = StringContent::new_(view_of(Bytes(8, 0)));
  record.str(std::string(kZhong) + kGrin);
  // 2 + 4 bytes of text. The terminator fills the remaining two bytes of the 8-byte area but is
  // not counted.
  EXPECT_EQ(record.len(), 6);
}

TEST(StringContent, ChangingTheEncodingReEncodesWhatFits) {
  struct Step {
    std::uint8_t encoding;
    Bytes area;
    std::optional<std::string> text;
  };
  struct Case {
    const char* name;
    std::uint8_t start_encoding;
    Bytes start;
    std::vector<Step> steps;
  };
  // Text is cut at a character boundary to leave room for the new terminator. In the second case 6
  // - 2 = 4 bytes remain: "a" takes 2, the pair needs 4 and is dropped whole. Bytes behind the new
  // terminator keep their old values, such as the 80 00 there. Cut text is lost, so going back to
  // encoding 2 in the first case still gives "a". In the last case encoding 7 makes the text
  // unreadable, so the next change to 4 treats it as empty and writes a terminator at offset 0.
  const Case cases[] = {
      {"a two-byte terminator leaves room for one character",
       2,
       {0x61, 0x62, 0x63, 0x00},
       {{3, {0x61, 0x00, 0x00, 0x00}, "a"}, {2, {0x61, 0x00, 0x00, 0x00}, "a"}}},
      {"a surrogate pair is kept whole or not at all",
       4,
       {0x61, 0xF0, 0x9F, 0x98, 0x80, 0x00},
       {{3, {0x61, 0x00, 0x00, 0x00, 0x80, 0x00}, "a"}}},
      {"everything fits",
       3,
       {0x2D, 0x4E, 0x61, 0x00, 0x00, 0x00, 0xEE},
       {{2, {0xD6, 0xD0, 0x61, 0x00, 0x00, 0x00, 0xEE}, std::string(kZhong) + "a"},
        {4, {0xE4, 0xB8, 0xAD, 0x61, 0x00, 0x00, 0xEE}, std::string(kZhong) + "a"}}},
      {"an empty text gets the new terminator",
       2,
       {0x00, 0x61, 0x62},
       {{3, {0x00, 0x00, 0x62}, std::nullopt}}},
      {"an unreadable text counts as empty",
       4,
       {0xC3, 0x28, 0x61},
       {{2, {0x00, 0x28, 0x61}, std::nullopt}}},
      {"an encoding without text rules stores the byte only",
       2,
       {0x61, 0x00, 0x62},
       {{7, {0x61, 0x00, 0x62}, std::nullopt}, {4, {0x00, 0x00, 0x62}, std::nullopt}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto record = StringContent::new_(view_of(c.start));
    // encoding_byte() sets the byte without converting the area, unlike encoding(). The start
    // bytes are already in the start encoding, so a conversion at this point would garble them.
    record.encoding_byte(c.start_encoding);
    // The steps run on the same record, so each starts from the area the previous one left.
    for (const auto& step : c.steps) {
      SCOPED_TRACE(testing::Message() << "to encoding " << int(step.encoding));
      EXPECT_EQ(record.encoding(step.encoding), step.encoding);
      EXPECT_EQ(record.encoding(), step.encoding);
      EXPECT_EQ(record.into_vec(), step.area);
      EXPECT_EQ(record.str(), step.text);
    }
  }
}

TEST(StringContent, EncodingWithoutAnEncodingByteIsStored) {
  auto record = StringContent::new_(view_of({0x61, 0x62, 0x00}));
  record.encoding_byte(std::nullopt);
  EXPECT_EQ(record.encoding(4), 4);
  EXPECT_EQ(record.encoding_byte(), 4);
  // With no encoding to read the old bytes by, the text counts as empty: only the one-byte UTF-8
  // terminator is written, over the 61, and 62 stays.
  EXPECT_EQ(record.into_vec(), (Bytes{0x00, 0x62, 0x00}));
}

}  // namespace
