#pragma once
// The program's two themes, both generated from one seed colour.
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QtGlobal>

struct Theme {
  QPalette palette;
  QFont font;
  bool dark = false;
};

class Themes {
 public:
  // The seed of both themes: set at start-up from the stored colour, replaced
  // by ZuviDriverApp::setThemeColor.
  static QColor primaryColor;

  // Built from the present seed at each call.
  static Theme lightMode();
  static Theme darkMode();

  // The colour of a stored ARGB32 integer (its low 32 bits).
  static QColor colorFromStored(qint64 argb);
};
