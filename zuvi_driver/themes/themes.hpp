#pragma once
// The program's two themes, both generated from one seed colour: the colour
// roles (themes/color_scheme.hpp), the palette made from them for the
// toolkit's own controls, and the font. Screens are themed through the
// palette alone: a style sheet would cut the palette's inheritance from the
// window to the widgets added later.
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QtGlobal>

#include "themes/color_scheme.hpp"

class QWidget;

struct Theme {
  QPalette palette;
  QFont font;
  bool dark = false;
  ColorScheme colors;
};

class Themes {
 public:
  // The seed of both themes: set at start-up from the stored colour, replaced
  // by AppTheme::setThemeColor.
  static QColor primaryColor;

  // Built from the present seed at each call.
  static Theme lightMode();
  static Theme darkMode();

  // The colour of a stored ARGB32 integer (its low 32 bits).
  static QColor colorFromStored(qint64 argb);

  // Themes `window` and everything in it, and the pop-ups (menus, drop-down
  // lists), open ones included, and makes `theme` the active one. Dialogs
  // take the active theme when they are made (see prepareDialog). The
  // application's own palette stays the platform's; its style becomes the
  // program's (themes/theme_style.hpp), which draws the toolkit's controls
  // in the active scheme.
  static void apply(QWidget* window, const Theme& theme);
  // The theme last applied; the light theme of the present seed before that.
  static const Theme& active();
};
