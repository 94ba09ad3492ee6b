#pragma once
// Text on a drawn key: the largest font, up to the wanted size, that fits
// the text into the room the key gives it, lines broken after blanks and
// "+" where a line is too wide, and the text cut with an ellipsis when even
// the smallest size does not fit.
#include <QFont>
#include <QSizeF>
#include <QStringList>

// Keys never show text below this size.
inline constexpr int kKeyTextMinPixels = 7;

struct FittedText {
  QFont font;
  QStringList lines;  // each line fits the room's width
  bool cut = false;  // lines shortened with an ellipsis or left out: the text shows only in part
};

// `text` breaks lines at "\n"; `font` gives family and weight.
FittedText fitKeyText(const QString& text, QFont font, int wantedPixels, QSizeF room);
