#pragma once
// The program's icons, drawn as vector shapes in the colour asked for, so
// they are sharp at every size and pixel ratio and follow the theme.
#include <QColor>
#include <QIcon>

enum class AppIcon {
  info,
  flip,
  rotate90Clockwise,
  batteryAlert,
  battery1Bar,
  battery2Bars,
  battery3Bars,
  batteryFull,
  lightMode,
  darkMode,
  autoBrightness,
  language,
  settings,
  remove,  // a waste bin
  arrowBack,
};

// The icon in `color`; its disabled form is drawn at 38 % opacity.
QIcon appIcon(AppIcon icon, const QColor& color);
