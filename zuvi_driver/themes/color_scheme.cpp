/*
 * Turns one seed colour into a full set of interface colours for light or dark. The seed is
 * converted to hue and chroma, from which a few tonal palettes are made; each role then takes a
 * fixed tone number from one of them, the number depending on the mode. Apart from hue, and chroma
 * for the primary palette, nothing of the seed reaches the result.
 */
#include "themes/color_scheme.hpp"

#include <algorithm>
#include <cmath>

#include "themes/tonal_palette.hpp"

namespace {

// Chroma of the key palettes in OKLCh units. The primary keeps the seed's
// own chroma unless it is too grey to lead; the others are quieter.
constexpr double kPrimaryMinChroma = 0.12;
constexpr double kSecondaryChroma = 0.04;
constexpr double kTertiaryChroma = 0.07;
constexpr double kTertiaryHueShift = 60;
constexpr double kNeutralChroma = 0.008;
constexpr double kNeutralVariantChroma = 0.018;
constexpr double kErrorHue = 27;  // red
constexpr double kErrorChroma = 0.2;

// The tones of one accent (primary, secondary, tertiary, error) in a scheme.
struct Accent {
  QColor main, onMain, container, onContainer;
  QColor fixed, fixedDim, onFixed, onFixedVariant;
};

// Main and onMain stay 60 tones apart in both modes (80 and 20 in dark, 40 and 100 in light), so
// content remains readable on its accent. The last four tones ignore `dark`, which makes the fixed
// colours identical in both schemes.
Accent accent(const TonalPalette& p, bool dark) {
  return {p.tone(dark ? 80 : 40), p.tone(dark ? 20 : 100), p.tone(dark ? 30 : 90), p.tone(dark ? 90 : 10),
          p.tone(90),             p.tone(80),              p.tone(10),             p.tone(30)};
}

}  // namespace

ColorScheme ColorScheme::fromSeed(const QColor& seed, bool dark) {
  const Oklch key = toOklch(seed);
  // A seed chroma of 0.05 is raised to 0.12, while 0.2 is kept.
  const TonalPalette primaryPalette(key.hue, std::max(key.chroma, kPrimaryMinChroma));
  const TonalPalette secondaryPalette(key.hue, kSecondaryChroma);
  // The shifted hue is wrapped to stay below 360: 330 + 60 = 390 becomes 30.
  const TonalPalette tertiaryPalette(std::fmod(key.hue + kTertiaryHueShift, 360.0), kTertiaryChroma);
  const TonalPalette neutral(key.hue, kNeutralChroma);
  const TonalPalette neutralVariant(key.hue, kNeutralVariantChroma);
  // Independent of the seed, so errors stay red whatever colour the user picks.
  const TonalPalette errorPalette(kErrorHue, kErrorChroma);

  ColorScheme s;
  s.dark = dark;
  const Accent p = accent(primaryPalette, dark);
  s.primary = p.main, s.onPrimary = p.onMain, s.primaryContainer = p.container,
  s.onPrimaryContainer = p.onContainer;
  s.primaryFixed = p.fixed, s.primaryFixedDim = p.fixedDim, s.onPrimaryFixed = p.onFixed,
  s.onPrimaryFixedVariant = p.onFixedVariant;
  const Accent q = accent(secondaryPalette, dark);
  s.secondary = q.main, s.onSecondary = q.onMain, s.secondaryContainer = q.container,
  s.onSecondaryContainer = q.onContainer;
  s.secondaryFixed = q.fixed, s.secondaryFixedDim = q.fixedDim, s.onSecondaryFixed = q.onFixed,
  s.onSecondaryFixedVariant = q.onFixedVariant;
  const Accent t = accent(tertiaryPalette, dark);
  s.tertiary = t.main, s.onTertiary = t.onMain, s.tertiaryContainer = t.container,
  s.onTertiaryContainer = t.onContainer;
  s.tertiaryFixed = t.fixed, s.tertiaryFixedDim = t.fixedDim, s.onTertiaryFixed = t.onFixed,
  s.onTertiaryFixedVariant = t.onFixedVariant;
  const Accent e = accent(errorPalette, dark);
  s.error = e.main, s.onError = e.onMain, s.errorContainer = e.container, s.onErrorContainer = e.onContainer;

  s.surface = neutral.tone(dark ? 6 : 98);
  s.onSurface = neutral.tone(dark ? 90 : 10);
  s.surfaceVariant = neutralVariant.tone(dark ? 30 : 90);
  s.onSurfaceVariant = neutralVariant.tone(dark ? 80 : 30);
  s.surfaceDim = neutral.tone(dark ? 6 : 87);
  s.surfaceBright = neutral.tone(dark ? 24 : 98);
  // From here to the highest container the tones move steadily one way: up from 4 to 22 in dark,
  // down from 100 to 90 in light. Keep that order when changing one.
  s.surfaceContainerLowest = neutral.tone(dark ? 4 : 100);
  s.surfaceContainerLow = neutral.tone(dark ? 10 : 96);
  s.surfaceContainer = neutral.tone(dark ? 12 : 94);
  s.surfaceContainerHigh = neutral.tone(dark ? 17 : 92);
  s.surfaceContainerHighest = neutral.tone(dark ? 22 : 90);
  s.outline = neutralVariant.tone(dark ? 60 : 50);
  s.outlineVariant = neutralVariant.tone(dark ? 30 : 80);
  s.inverseSurface = neutral.tone(dark ? 90 : 20);
  s.onInverseSurface = neutral.tone(dark ? 20 : 95);
  // Takes the main primary tone of the opposite mode, to suit the inverse surface.
  s.inversePrimary = primaryPalette.tone(dark ? 40 : 80);
  s.shadow = QColor(0, 0, 0);
  s.scrim = QColor(0, 0, 0);
  return s;
}

QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
  return color;
}
