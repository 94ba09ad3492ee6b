#pragma once
// Text on a drawn key: the largest font, up to the wanted size, that fits
// the text into the room the key gives it. Lines break at "\n" and, where a
// line is too wide, after blanks, "+", "-" and "/", between a small and a
// capital letter ("Left|Control") and between a letter and a digit
// ("International|6"); a word that no line holds on its own is broken
// between its letters, but only once no size holds it whole, and then at the
// size that breaks words the fewest times. A room
// with round corners (a round key) gives each line the width the shape has
// at that line's height. Where even the smallest size holds no more, a
// pictogram on a line of its own beside words (Delete's ⌦) is left out, the
// words saying it; failing that, the text is cut with an ellipsis, its
// words then kept whole.
#include <QFont>
#include <QSizeF>
#include <QStringList>

// Keys never show text below this size.
inline constexpr int kKeyTextMinPixels = 7;

struct FittedText {
  QFont font;
  QStringList lines;  // each line fits the room's width at its height
  bool cut = false;  // lines shortened with an ellipsis or left out: the text shows only in part
  int wordBreaks = 0;  // lines that end inside a word
};

// `text` breaks lines at "\n" (empty lines at its end take no room); `font`
// gives family and weight; `cornerRadius` rounds the room's corners.
FittedText fitKeyText(const QString& text, QFont font, int wantedPixels, QSizeF room, double cornerRadius = 0);
