// How a label is set into the room of a drawn key: smaller or on more lines
// before it is cut, and inside the key's round shape.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>
#include <cmath>

#include "widgets/keyboard/key_text.hpp"

namespace {

QString joined(const QStringList& lines) { return lines.join(QString()); }

// Rooms too narrow for the text on one line at any size, so that it has to
// break; the text shows whole, broken where a reader expects.
TEST(KeyText, ALabelBreaksWhereItsWordsDoBeforeItIsCut) {
  struct Case {
    const char* text;
    QStringList lines;
  };
  const Case cases[] = {
      {"PageDown", {"Page", "Down"}},
      {"LeftControl", {"Left", "Control"}},
      {"Fn-Layer", {"Fn-", "Layer"}},
      {"Up/Down", {"Up/", "Down"}},
      {"Ctrl+Alt", {"Ctrl+", "Alt"}},
  };
  QFont font;
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    font.setPixelSize(kKeyTextMinPixels);
    const double oneLine = QFontMetricsF(font).horizontalAdvance(text);
    const FittedText fitted = fitKeyText(text, font, 14, QSizeF(oneLine - 1, 60));
    EXPECT_FALSE(fitted.cut) << c.text;
    EXPECT_EQ(fitted.lines, c.lines) << c.text;
  }
}

TEST(KeyText, AWordNoLineHoldsIsBrokenBetweenItsLettersAndCutOnlyWhereTheyDoNotFit) {
  QFont font;
  font.setPixelSize(kKeyTextMinPixels);
  const QFontMetricsF metrics(font);
  const QString word = QStringLiteral("Mmmmmmmmmm");
  const double width = metrics.horizontalAdvance(word) / 2.5;
  const FittedText broken = fitKeyText(word, font, 14, QSizeF(width, metrics.lineSpacing() * 4));
  EXPECT_FALSE(broken.cut);
  EXPECT_GE(broken.lines.size(), 3);
  EXPECT_EQ(joined(broken.lines), word);
  for (const QString& line : broken.lines) EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();

  const FittedText cut = fitKeyText(word, font, 14, QSizeF(width, metrics.lineSpacing() * 2));
  EXPECT_TRUE(cut.cut);
  EXPECT_EQ(cut.lines.size(), 2);
}

// An LED's label ("mode\ncolour mode\n") in a round LED: the empty line
// after the last line feed takes no room, and no line runs over the circle.
TEST(KeyText, ALabelInARoundKeyStaysInsideTheCircle) {
  const QString label = QStringLiteral("Breathing\nLoop Color Tables\n");
  for (const double side : {44.0, 60.0, 90.0}) {
    const double radius = side / 2;
    const FittedText fitted = fitKeyText(label, QFont(), 14, QSizeF(side, side), radius);
    EXPECT_FALSE(fitted.cut) << side;
    EXPECT_EQ(fitted.lines.join(QLatin1Char(' ')), QStringLiteral("Breathing Loop Color Tables")) << side;
    const QFontMetricsF metrics(fitted.font);
    const double spacing = metrics.lineSpacing();
    double top = side / 2 - spacing * double(fitted.lines.size()) / 2;
    for (const QString& line : fitted.lines) {
      const double half = metrics.horizontalAdvance(line) / 2;
      for (const double y : {top, top + spacing}) {
        const double dy = y - side / 2;
        EXPECT_LE(half * half + dy * dy, radius * radius + 1) << side << " " << line.toStdString();
      }
      top += spacing;
    }
  }
}

}  // namespace
