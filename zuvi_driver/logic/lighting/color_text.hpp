#pragma once
// Colours of the lighting pages as text: the four ways a colour-table swatch
// names its colour, and the "#RRGGBB" form a colour takes on the clipboard.
#include <QString>
#include <cstdint>
#include <optional>

namespace lighting {

struct RgbColor {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const RgbColor&) const = default;
};

// In the order of the page's format choice (0 to 3).
enum class ColorFormat { hex, rgb, hsv, hsl };
inline constexpr int kColorFormatCount = 4;

// "HEX", "RGB", "HSV", "HSL".
QString colorFormatName(ColorFormat format);

// The swatch label: "#FF8000"; "R:255\nG:128\nB:    0";
// "H:  30.12\nS:    1.00\nV:    1.00"; "H:  30.12\nS:    1.00\nL:    0.50". Numbers are filled on the left with two
// spaces per missing character, to 3 characters (RGB) or 6 (HSV, HSL); hue
// in degrees, the other two as fractions, each with two decimals.
QString colorLabel(RgbColor color, ColorFormat format);

// "#" and the six upper-case hex digits of red, green and blue.
QString clipboardText(RgbColor color);

// What a pasted text means: a colour, no colour text at all (ignored
// silently), or a colour-shaped text that is no hex number (worth a log
// line).
struct PastedColor {
  enum class Kind { color, notColorText, notHex };
  Kind kind = Kind::notColorText;
  RgbColor color;
};
// A colour text is exactly 7 characters, "#" and six hex digits of either
// case.
PastedColor parsePastedColor(const QString& text);

// Hue (0 to 360 degrees) and two fractions of a colour.
struct HueColor {
  double hue = 0, saturation = 0, third = 0;  // third: value (HSV) or lightness (HSL)
};
HueColor toHsv(RgbColor color);
HueColor toHsl(RgbColor color);

}  // namespace lighting
