// LCD screen elements: the text of text elements and the info views.
#include <gtest/gtest.h>

#include "records/record_test_util.hpp"
#include "zuvi/api/zuvi_device/structures/lcd_draw_data.hpp"

namespace {

using namespace records_test;
using namespace zuvi::api::zuvi_device::structures;

// An element of `length` bytes of type `type`, its text area filled with 0xEE.
LcdDrawData element(std::uint8_t type, std::size_t length) {
  // The 0xEE filler makes it visible how far a text write reaches, because neither the text nor
  // its terminator contains that byte.
  Bytes bytes(length, 0xEE);
  // The minimum keeps the fill inside elements shorter than 20 bytes, such as the 7-byte one in
  // ShortElements.
  std::fill_n(bytes.begin(), std::min<std::size_t>(length, 20), 0);
  if (length > 0) bytes[0] = type;
  return LcdDrawData::new_(view_of(bytes));
}

// A 32-byte element has 32 - 20 = 12 bytes for text including its terminator. That is 11 one-byte
// characters plus one zero byte, or five UTF-16 units plus a two-byte zero. "HELLO WORLD!" has 12
// characters, would need 13 bytes and is refused.
TEST(LcdDrawData, WritingTheText) {
  struct Case {
    const char* name;
    std::uint8_t type;
    std::size_t length;
    std::string text;
    bool fits;
    Bytes stored;  // from byte 20, when it fits
  };
  const Case cases[] = {
      {"UTF-8", 4, 32, "HELLO", true, {0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x00, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"UTF-8 filling the record", 4, 32, "HELLOWORLD!", true,
       {0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x57, 0x4F, 0x52, 0x4C, 0x44, 0x21, 0x00}},
      {"UTF-8 one byte too long", 4, 32, "HELLO WORLD!", false, {}},
      {"UTF-8 in a record without text area", 4, 20, "", false, {}},
      {"UTF-16LE", 5, 32, "AB", true, {0x41, 0x00, 0x42, 0x00, 0x00, 0x00, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"UTF-16LE filling the record", 5, 32, "ABCDE", true,
       {0x41, 0x00, 0x42, 0x00, 0x43, 0x00, 0x44, 0x00, 0x45, 0x00, 0x00, 0x00}},
      {"UTF-16LE one unit too long", 5, 32, "ABCDEF", false, {}},
      {"an element without text", 1, 32, "HELLO", false, {}},
      {"a picture element", 6, 32, "HELLO", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto draw = element(c.type, c.length);
    const Bytes before = draw.into_vec();
    EXPECT_EQ(draw.str(c.text), c.fits ? std::optional(c.text) : std::nullopt);
    if (!c.fits) {
      // A text that doesn't fit, or an element type that carries none, leaves the record as it
      // was; nothing is truncated.
      EXPECT_EQ(draw.into_vec(), before);
      continue;
    }
    // Compared up to the end of the record, so the bytes after the terminator must still hold the
    // filler.
    EXPECT_EQ(draw.bytes().vec(20), c.stored);
    EXPECT_EQ(draw.bytes().vec(0, 20), Bytes(before.begin(), before.begin() + 20));
    EXPECT_EQ(draw.str(), c.text);
  }
}

// The text ends at its terminator or, without one, at the end of the record. Text that is empty or
// not valid in its encoding reads as absent, not as an empty string. In the invalid case 0xC3
// opens a two-byte sequence that 0x28 cannot continue. In the UTF-16LE case 0x2D, 0x4E is U+4E2D,
// which is E4 B8 AD in UTF-8.
TEST(LcdDrawData, ReadingTheText) {
  struct Case {
    const char* name;
    std::uint8_t type;
    Bytes text_area;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"UTF-8 up to the terminator", 4, {0x48, 0x49, 0x00, 0x4A}, "HI"},
      {"UTF-8 up to the end", 4, {0x48, 0x49}, "HI"},
      {"UTF-8 empty", 4, {0x00, 0x48}, std::nullopt},
      {"invalid UTF-8", 4, {0xC3, 0x28, 0x00}, std::nullopt},
      {"UTF-16LE", 5, {0x41, 0x00, 0x2D, 0x4E, 0x00, 0x00}, "A\xE4\xB8\xAD"},
      {"no text area", 4, {}, std::nullopt},
      {"another type, text bytes present", 1, {0x48, 0x49, 0x00}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes(20, 0);
    bytes[0] = c.type;
    bytes.insert(bytes.end(), c.text_area.begin(), c.text_area.end());
    EXPECT_EQ(LcdDrawData::new_(view_of(bytes)).str(), c.text);
  }
  EXPECT_EQ(LcdDrawData::empty().str(), std::nullopt);
  EXPECT_EQ(LcdDrawData::empty().str("A"), std::nullopt);
}

// The info area is bytes 4 to 7 of the element, and the typed views lie on top of each other
// there. Writing through one therefore changes what the others read.
TEST(LcdDrawData, InfoViewsAreWindowsOntoTheElement) {
  auto draw = element(1, 20);
  auto info = draw.info();
  ASSERT_TRUE(info);
  auto fill = info->lcd_fill();
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->width(300), 300);
  // 300 is 0x012C, so its low byte 0x2C lands in byte 4, where the font view has its size, and
  // 0x01 in byte 5, where the font and widget views have mixed_mode.
  EXPECT_EQ(draw.bytes().vec(4, 2), (Bytes{0x2C, 0x01}));
  EXPECT_EQ(info->lcd_font()->size(), 0x2C);
  EXPECT_EQ(info->lcd_font()->mixed_mode(), 0x01);
  EXPECT_EQ(info->lcd_widget()->mixed_mode(), 0x01);

  info->lcd_pic()->num(9);
  EXPECT_EQ(info->lcd_widget()->num(), 9) << "picture and widget number are one byte";
  info->lcd_font()->dig(8);
  // dig is byte 2 of the info area, which is also the low byte of the fill height.
  EXPECT_EQ(fill->height(), 8);

  EXPECT_EQ(draw.site_x(-5), -5);
  // -5 is 0xFFFB in 16-bit two's complement, stored low byte first.
  EXPECT_EQ(draw.bytes().vec(8, 2), (Bytes{0xFB, 0xFF}));
  EXPECT_EQ(draw.site_x(), -5);
}

TEST(LcdDrawData, ShortElements) {
  auto nineteen = element(4, 19);
  // reserve begins at byte 16 and runs up to the text area at byte 20, so 19 bytes cut it off,
  // while the info area at bytes 4 to 7 is still complete.
  EXPECT_EQ(nineteen.reserve(), std::nullopt);
  EXPECT_TRUE(nineteen.info());

  auto seven = element(4, 7);
  // The info area needs 8 bytes. Failing to cut it is logged at debug level and yields an empty
  // result instead of throwing.
  EXPECT_EQ(logged_by([&] { EXPECT_FALSE(seven.info()); }), "[debug] Index out of bounds for bytes: 4 + 4 > 7\n");
}

}  // namespace
