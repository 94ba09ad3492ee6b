#pragma once
// The colour roles every screen draws with, derived from the seed colour for
// a light or a dark brightness. QPalette has no such roles, so widgets read
// them here (Themes::active().colors) and the palette is made from them.
//
// Each role pairs with an "on" role for text and icons drawn over it:
// - primary, secondary, tertiary: the accents, from strong to quiet;
// - their containers: calmer fills for selected or grouped elements;
// - their fixed variants: the same tone in light and dark;
// - surfaces: page, panels (surfaceContainer* from lowest to highest
//   emphasis), outlines, the inverse surface (tool tips, short messages);
// - error and its container.
#include <QColor>

struct ColorScheme {
  bool dark = false;

  QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
  QColor primaryFixed, primaryFixedDim, onPrimaryFixed, onPrimaryFixedVariant;
  QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
  QColor secondaryFixed, secondaryFixedDim, onSecondaryFixed, onSecondaryFixedVariant;
  QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
  QColor tertiaryFixed, tertiaryFixedDim, onTertiaryFixed, onTertiaryFixedVariant;
  QColor error, onError, errorContainer, onErrorContainer;

  QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
  QColor surfaceDim, surfaceBright;
  QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
      surfaceContainerHighest;
  QColor outline, outlineVariant;
  QColor inverseSurface, onInverseSurface, inversePrimary;
  QColor shadow, scrim;

  static ColorScheme fromSeed(const QColor& seed, bool dark);
};

// `color` with its alpha replaced by `opacity` (0 .. 1).
QColor withOpacity(QColor color, double opacity);

// The opacities every control's style gives its state layer under the
// pointer and while held, and its content while disabled.
inline constexpr double kStateHoverOpacity = 0.08;
inline constexpr double kStatePressedOpacity = 0.12;
inline constexpr double kDisabledContentOpacity = 0.38;
