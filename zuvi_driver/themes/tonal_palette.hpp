#pragma once
// Tonal palettes: one hue and chroma at every tone from 0 (black) to 100
// (white). Tone is CIE lightness L*, so two colours of the same tone have the
// same contrast against any third one whatever their hue; hue and chroma are
// taken in the OKLCh space, whose hues stay put as the lightness changes.
// A chroma the sRGB gamut cannot show at a tone is reduced until it fits.
#include <QColor>

struct Oklch {
  double lightness = 0;  // 0 .. 1
  double chroma = 0;     // 0 .. about 0.37 for sRGB colours
  double hue = 0;        // degrees, 0 .. 360
};

Oklch toOklch(const QColor& color);

// CIE lightness L* (0 .. 100) of an sRGB colour.
double lstarOf(const QColor& color);

class TonalPalette {
 public:
  TonalPalette(double hue, double chroma) : hue_(hue), chroma_(chroma) {}

  // The palette's colour whose L* is `tone` (0 .. 100).
  QColor tone(double tone) const;

 private:
  double hue_;
  double chroma_;
};
