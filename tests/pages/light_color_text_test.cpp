// The colour texts of the lighting pages: the swatch labels in the four
// formats and what a pasted text means.
#include <gtest/gtest.h>

#include "logic/lighting/color_text.hpp"

namespace {

using namespace lighting;

// The label is compared as a whole string, so padding spaces and line breaks in it count as much
// as the digits.
struct LabelCase {
  RgbColor color;
  ColorFormat format;
  const char* label;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LabelCase. The int casts make channels print as numbers: an eight-bit value streamed as it is
// would come out as a character.
void PrintTo(const LabelCase& c, std::ostream* out) {
  *out << colorFormatName(c.format).toStdString() << " " << int(c.color.r) << "," << int(c.color.g) << ","
       << int(c.color.b);
}

class SwatchLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(SwatchLabel, NamesTheColourInItsFormat) {
  // For 255,128,0 the hue is 60 * 128 / 255 = 30.12, one character short of the six in "240.00",
  // hence two spaces before it.
  EXPECT_EQ(colorLabel(GetParam().color, GetParam().format), QString::fromUtf8(GetParam().label));
}

// Filling adds two spaces per missing character: 5 is "    5" in RGB, a hue
// of 30 is "  30.00" and a fraction such as 0.50 "    0.50".
INSTANTIATE_TEST_SUITE_P(
    Formats, SwatchLabel,
    ::testing::Values(LabelCase{{255, 128, 0}, ColorFormat::hex, "#FF8000"},
                      LabelCase{{0, 10, 171}, ColorFormat::hex, "#000AAB"},
                      LabelCase{{255, 128, 0}, ColorFormat::rgb, "R:255\nG:128\nB:    0"},
                      LabelCase{{5, 42, 100}, ColorFormat::rgb, "R:    5\nG:  42\nB:100"},
                      LabelCase{{255, 0, 0}, ColorFormat::hsv, "H:    0.00\nS:    1.00\nV:    1.00"},
                      LabelCase{{255, 128, 0}, ColorFormat::hsv, "H:  30.12\nS:    1.00\nV:    1.00"},
                      LabelCase{{0, 0, 255}, ColorFormat::hsv, "H:240.00\nS:    1.00\nV:    1.00"},
                      LabelCase{{255, 0, 128}, ColorFormat::hsv, "H:329.88\nS:    1.00\nV:    1.00"},
                      LabelCase{{128, 128, 128}, ColorFormat::hsv, "H:    0.00\nS:    0.00\nV:    0.50"},
                      LabelCase{{0, 0, 0}, ColorFormat::hsv, "H:    0.00\nS:    0.00\nV:    0.00"},
                      LabelCase{{255, 0, 0}, ColorFormat::hsl, "H:    0.00\nS:    1.00\nL:    0.50"},
                      LabelCase{{0, 255, 0}, ColorFormat::hsl, "H:120.00\nS:    1.00\nL:    0.50"},
                      LabelCase{{255, 255, 255}, ColorFormat::hsl, "H:    0.00\nS:    0.00\nL:    1.00"},
                      LabelCase{{64, 128, 192}, ColorFormat::hsl, "H:210.00\nS:    0.50\nL:    0.50"}));

// The colour counts only in rows of kind color; the others leave it empty and the test doesn't
// read it.
struct PasteCase {
  const char* text;
  PastedColor::Kind kind;
  RgbColor color;
};

// The quotes keep the empty text and inner spaces visible in a failure message.
void PrintTo(const PasteCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class PastedText : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PastedText, IsAColourOnlyWhenHashAndSixHexDigits) {
  // Decoding matters for the row of Arabic digits: its bytes become a hash and six characters, so
  // it has the right length and must be refused for its digits. The sign and space rows likewise
  // rule out a lenient number conversion. A missing hash or a wrong length gives notColorText
  // instead.
  const PastedColor pasted = parsePastedColor(QString::fromUtf8(GetParam().text));
  EXPECT_EQ(pasted.kind, GetParam().kind);
  if (GetParam().kind == PastedColor::Kind::color) {
    EXPECT_EQ(pasted.color, GetParam().color);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PastedText,
    ::testing::Values(PasteCase{"#FF0000", PastedColor::Kind::color, {255, 0, 0}},
                      PasteCase{"#00ff80", PastedColor::Kind::color, {0, 255, 128}},
                      PasteCase{"#aB12cD", PastedColor::Kind::color, {0xAB, 0x12, 0xCD}},
                      PasteCase{"#12345", PastedColor::Kind::notColorText, {}},
                      PasteCase{"#1234567", PastedColor::Kind::notColorText, {}},
                      PasteCase{"1234567", PastedColor::Kind::notColorText, {}},
                      PasteCase{"", PastedColor::Kind::notColorText, {}},
                      PasteCase{"#12345G", PastedColor::Kind::notHex, {}},
                      PasteCase{"#+12345", PastedColor::Kind::notHex, {}},
                      PasteCase{"# 12345", PastedColor::Kind::notHex, {}},
                      PasteCase{"#١٢٣٤٥٦", PastedColor::Kind::notHex, {}}));

TEST(ClipboardText, IsHashAndUpperCaseHex) {
  // Every channel takes two digits, so 0 becomes 00 and 10 becomes 0A in the line below.
  EXPECT_EQ(clipboardText({255, 0, 0}), QStringLiteral("#FF0000"));
  EXPECT_EQ(clipboardText({0, 10, 171}), QStringLiteral("#000AAB"));
  // Three different channels, the last needing a leading zero, so swapped channels or a lost zero
  // would break the round trip.
  const RgbColor any{0x12, 0xEF, 0x09};
  EXPECT_EQ(parsePastedColor(clipboardText(any)).color, any) << "a copied colour pastes back";
}

}  // namespace
