/*
 * Converts sRGB colours to OKLCh and finds the sRGB colour for a hue, chroma and L* by two nested
 * bisections. The outer one, in tone, searches OKLab lightness; at each step chromaInGamut
 * searches the chroma that sRGB can show there, and the luminance of that colour decides which
 * half is kept. Between the QColor ends everything is computed on linear channels, because the
 * matrices and luminance weights hold only for those. Nothing is cached, so each call to tone
 * between the two end tones repeats the whole search.
 */
#include "themes/tonal_palette.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Degrees in one radian: multiplying by it turns radians into degrees, dividing turns degrees into
// radians.
constexpr double kDegrees = 180.0 / std::numbers::pi;

double toLinear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double fromLinear(double channel) {
  return channel <= 0.0031308 ? channel * 12.92 : 1.055 * std::pow(channel, 1.0 / 2.4) - 0.055;
}

struct Linear {
  double r, g, b;
  bool inGamut() const {
    // Rounding can put a colour on the edge of the gamut slightly outside 0 to 1. The slack still
    // accepts it, and colorOf clamps the excess away.
    constexpr double kSlack = 1e-4;
    return r >= -kSlack && r <= 1 + kSlack && g >= -kSlack && g <= 1 + kSlack && b >= -kSlack &&
           b <= 1 + kSlack;
  }
};

Linear linearOf(const QColor& color) {
  return {toLinear(color.redF()), toLinear(color.greenF()), toLinear(color.blueF())};
}

// OKLab to linear sRGB.
Linear linearOf(const Oklch& c) {
  const double a = c.chroma * std::cos(c.hue / kDegrees);
  const double b = c.chroma * std::sin(c.hue / kDegrees);
  const double l = std::pow(c.lightness + 0.3963377774 * a + 0.2158037573 * b, 3);
  const double m = std::pow(c.lightness - 0.1055613458 * a - 0.0638541728 * b, 3);
  const double s = std::pow(c.lightness - 0.0894841775 * a - 1.2914855480 * b, 3);
  return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
          -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
          -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

QColor colorOf(const Linear& linear) {
  auto channel = [](double v) { return std::clamp(fromLinear(std::clamp(v, 0.0, 1.0)), 0.0, 1.0); };
  return QColor::fromRgbF(float(channel(linear.r)), float(channel(linear.g)), float(channel(linear.b)));
}

double luminance(const Linear& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

double lstarOfLuminance(double y) {
  // Both branches meet at the threshold: the cube root of 216/24389 is 6/29, so 116 * 6/29 - 16 =
  // 8, and 216/27 is 8 too.
  return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}

// The largest chroma up to `wanted` that sRGB shows at this lightness and hue.
double chromaInGamut(double lightness, double hue, double wanted) {
  // A chroma that fits comes back unchanged, so the bisection below starts with a `high` known to
  // be out of gamut.
  if (linearOf(Oklch{lightness, wanted, hue}).inGamut()) return wanted;
  double low = 0, high = wanted;
  for (int i = 0; i < 24; ++i) {
    const double mid = (low + high) / 2;
    (linearOf(Oklch{lightness, mid, hue}).inGamut() ? low : high) = mid;
  }
  // `low` has passed the gamut test or is still 0, which is a grey, whereas `high` has failed it.
  return low;
}

}  // namespace

Oklch toOklch(const QColor& color) {
  const Linear c = linearOf(color);
  const double l = std::cbrt(0.4122214708 * c.r + 0.5363325363 * c.g + 0.0514459929 * c.b);
  const double m = std::cbrt(0.2119034982 * c.r + 0.6806995451 * c.g + 0.1073969566 * c.b);
  const double s = std::cbrt(0.0883024619 * c.r + 0.2817188376 * c.g + 0.6299787005 * c.b);
  const double lightness = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
  const double a = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
  const double b = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
  double hue = std::atan2(b, a) * kDegrees;
  // atan2 answers from -180 to 180, so -90 becomes 270. For greys a and b are almost 0 and the hue
  // is only rounding noise.
  if (hue < 0) hue += 360;
  return {lightness, std::hypot(a, b), hue};
}

double lstarOf(const QColor& color) { return lstarOfLuminance(luminance(linearOf(color))); }

QColor TonalPalette::tone(double tone) const {
  // The end tones are answered exactly, since the bisection would only come close to them.
  if (tone <= 0) return QColor(0, 0, 0);
  if (tone >= 100) return QColor(255, 255, 255);
  // L* grows with OKLab lightness at a fixed hue and chroma: bisect for the
  // lightness whose gamut-fitted colour has the wanted L*.
  double low = 0, high = 1;
  Linear found{0, 0, 0};
  for (int i = 0; i < 32; ++i) {
    const double mid = (low + high) / 2;
    // The chroma is fitted again at every lightness because the gamut's width changes with it.
    // After 32 halvings the last colour tried is the answer.
    found = linearOf(Oklch{mid, chromaInGamut(mid, hue_, chroma_), hue_});
    (lstarOfLuminance(luminance(found)) < tone ? low : high) = mid;
  }
  return colorOf(found);
}
