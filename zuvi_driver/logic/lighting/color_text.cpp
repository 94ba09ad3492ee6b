/*
 * Turns an 8-bit RGB colour into label or clipboard text and reads clipboard text back. The HSV
 * and HSL labels go through toHsv() and toHsl(), which scale the components to 0 to 1 and share
 * one hue calculation. The hex label and the clipboard text are the same string, so
 * parsePastedColor() accepts either.
 */
#include "logic/lighting/color_text.hpp"

#include <algorithm>
#include <cmath>

namespace lighting {

namespace {

// Two spaces per character short of `width`: the swatch font is
// proportional, and a space is about half as wide as a digit.
QString filled(const QString& number, int width) {
  // A number already wider than `width` gets no spaces. "30.12" filled to 6 is one character short
  // and gets two.
  const int missing = std::max(0, width - int(number.size()));
  return QString(missing * 2, QLatin1Char(' ')) + number;
}

QString decimals(double value) { return filled(QString::number(value, 'f', 2), 6); }

// The hue in degrees of a colour whose largest and smallest components
// (0 to 1) are `high` and `low`; 0 for a grey.
double hueOf(double r, double g, double b, double high, double low) {
  const double span = high - low;
  if (span <= 0) return 0;
  double hue;
  // The largest component picks the third of the colour circle, counted in sixths. For #FF8000 red
  // is largest: (0.502 - 0) / 1 = 0.502, times 60 is 30.12 degrees.
  if (high == r) hue = std::fmod((g - b) / span, 6.0);
  else if (high == g) hue = (b - r) / span + 2;
  else hue = (r - g) / span + 4;
  hue *= 60;
  // fmod keeps the sign, so a red with more blue than green comes out negative: #FF0080 gives
  // -30.12, which becomes 329.88.
  return hue < 0 ? hue + 360 : hue;
}

struct Unit {
  double r, g, b, high, low;
};

Unit unitOf(RgbColor color) {
  const double r = color.r / 255.0, g = color.g / 255.0, b = color.b / 255.0;
  return {r, g, b, std::max({r, g, b}), std::min({r, g, b})};
}

}  // namespace

QString colorFormatName(ColorFormat format) {
  switch (format) {
    case ColorFormat::hex: return QStringLiteral("HEX");
    case ColorFormat::rgb: return QStringLiteral("RGB");
    case ColorFormat::hsv: return QStringLiteral("HSV");
    case ColorFormat::hsl: return QStringLiteral("HSL");
  }
  return {};
}

HueColor toHsv(RgbColor color) {
  const Unit u = unitOf(color);
  // Black has no largest component to divide by, so its saturation is set to 0.
  return {hueOf(u.r, u.g, u.b, u.high, u.low), u.high > 0 ? (u.high - u.low) / u.high : 0, u.high};
}

HueColor toHsl(RgbColor color) {
  const Unit u = unitOf(color);
  const double lightness = (u.high + u.low) / 2;
  const double span = u.high - u.low;
  // The divisor is 0 just for black and white, where the span is 0 too, so the test also prevents
  // a division by zero.
  const double saturation = span > 0 ? span / (1 - std::fabs(2 * lightness - 1)) : 0;
  return {hueOf(u.r, u.g, u.b, u.high, u.low), saturation, lightness};
}

QString clipboardText(RgbColor color) {
  const unsigned word = unsigned(color.r) << 16 | unsigned(color.g) << 8 | color.b;
  // Filling with zeros to six digits keeps a small red visible: 0, 128, 255 gives "#0080FF", not
  // "#80FF".
  return QLatin1Char('#') + QStringLiteral("%1").arg(word, 6, 16, QLatin1Char('0')).toUpper();
}

QString colorLabel(RgbColor color, ColorFormat format) {
  switch (format) {
    case ColorFormat::hex:
      return clipboardText(color);
    case ColorFormat::rgb:
      return QStringLiteral("R:%1\nG:%2\nB:%3")
          .arg(filled(QString::number(color.r), 3), filled(QString::number(color.g), 3),
               filled(QString::number(color.b), 3));
    case ColorFormat::hsv: {
      const HueColor hsv = toHsv(color);
      return QStringLiteral("H:%1\nS:%2\nV:%3")
          .arg(decimals(hsv.hue), decimals(hsv.saturation), decimals(hsv.third));
    }
    case ColorFormat::hsl: {
      const HueColor hsl = toHsl(color);
      return QStringLiteral("H:%1\nS:%2\nL:%3")
          .arg(decimals(hsl.hue), decimals(hsl.saturation), decimals(hsl.third));
    }
  }
  return {};
}

PastedColor parsePastedColor(const QString& text) {
  // A wrong length or a missing "#" returns the default kind, notColorText; "#12345G" passes this
  // test and ends as notHex below.
  if (text.size() != 7 || !text.startsWith(QLatin1Char('#'))) return {};
  bool ok = false;
  const uint word = text.mid(1).toUInt(&ok, 16);
  // Qt would take a sign or spaces; a colour is six digits.
  const bool digitsOnly = std::all_of(text.begin() + 1, text.end(), [](QChar c) {
    const char16_t u = c.toLower().unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f');
  });
  if (!ok || !digitsOnly) return {PastedColor::Kind::notHex, {}};
  // Each cast keeps the low eight bits of the shifted word: FF8000 gives 255, 128 and 0.
  return {PastedColor::Kind::color,
          {std::uint8_t(word >> 16), std::uint8_t(word >> 8), std::uint8_t(word)}};
}

}  // namespace lighting
