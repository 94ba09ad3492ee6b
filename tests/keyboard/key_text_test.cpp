// How a label is set into the room of a drawn key: smaller or on more lines
// before it is cut, and inside the key's round shape.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>
#include <cmath>

#include "widgets/keyboard/key_painter.hpp"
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
      {"International6", {"International", "6"}},
      {"Статичный цвет", {"Статичный", "цвет"}},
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

TEST(KeyText, AWordNoLineHoldsIsBrokenBetweenItsLettersAndACutTextKeepsItsWordsWhole) {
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

  // Cut, a word too wide for its line shows its start and an ellipsis;
  // the next word keeps its own line.
  const FittedText cut = fitKeyText(word + QStringLiteral(" Mm"), font, 14, QSizeF(width, metrics.lineSpacing() * 2));
  EXPECT_TRUE(cut.cut);
  ASSERT_EQ(cut.lines.size(), 2);
  EXPECT_TRUE(cut.lines[0].endsWith(QChar(0x2026))) << cut.lines[0].toStdString();
  EXPECT_TRUE(word.startsWith(cut.lines[0].chopped(1))) << cut.lines[0].toStdString();
  EXPECT_EQ(cut.lines[1], QStringLiteral("Mm"));
}

// A pictogram on a line of its own beside words goes only where the key
// cannot hold both: the words then show whole, uncut; where it holds both,
// both show. Characters that are no pictogram ("!" over "1") are never
// left out: such a label is cut.
TEST(KeyText, APictogramBesideWordsGoesOnlyWhereTheKeyCannotHoldBoth) {
  QFont font;
  font.setPixelSize(kKeyTextMinPixels);
  const QFontMetricsF metrics(font);
  const QString words = QStringLiteral("Delete");
  const QString label = words + QStringLiteral("\n\u2326");
  const double width = metrics.horizontalAdvance(words) + 1;
  const FittedText both = fitKeyText(label, font, 14, QSizeF(width, metrics.lineSpacing() * 2 + 1));
  EXPECT_FALSE(both.cut);
  EXPECT_EQ(both.lines, (QStringList{words, QStringLiteral("\u2326")}));
  const FittedText alone = fitKeyText(label, font, 14, QSizeF(width, metrics.lineSpacing() + 1));
  EXPECT_FALSE(alone.cut);
  EXPECT_EQ(alone.lines, QStringList{words});
  EXPECT_TRUE(fitKeyText(QStringLiteral("!\n1"), font, 14, QSizeF(width, metrics.lineSpacing() + 1)).cut);
}

// A word that must be broken is broken as few times as the room allows:
// smaller letters in two pieces read better than larger ones in five.
TEST(KeyText, AWordThatMustBreakTakesTheSizeThatBreaksItLeast) {
  struct Case {
    const char* text;
    int lines;  // each word broken once
  };
  const Case cases[] = {{"Mmmmmmmmmm", 2}, {"Статичный цвет", 3}, {"Mmmmm Mmmmm", 4}};
  QFont font;
  font.setPixelSize(kKeyTextMinPixels);
  const QFontMetricsF smallest(font);
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    QString longest;
    for (const QString& word : text.split(QLatin1Char(' ')))
      if (smallest.horizontalAdvance(word) > smallest.horizontalAdvance(longest)) longest = word;
    // Just too narrow for the longest word at the smallest size, and tall
    // enough for the largest letters broken on many more lines.
    const QSizeF room(smallest.horizontalAdvance(longest) - 1, 200);
    const FittedText fitted = fitKeyText(text, font, 14, room);
    EXPECT_FALSE(fitted.cut) << c.text;
    EXPECT_EQ(fitted.lines.size(), c.lines) << c.text << " " << fitted.lines.join(QLatin1Char('|')).toStdString();
    const QFontMetricsF metrics(fitted.font);
    for (const QString& line : fitted.lines) EXPECT_LE(metrics.horizontalAdvance(line), room.width()) << c.text;
    EXPECT_EQ(fitted.lines.join(QString()).remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')))
        << c.text;
  }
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

// A selected key's label is bold; where bold would cut it and the regular
// weight would not, it keeps the regular weight.
TEST(KeyText, ASelectedKeysLabelThatBoldWouldCutKeepsTheRegularWeight) {
  QFont font;
  font.setPixelSize(kKeyTextMinPixels);
  const QString text = QStringLiteral("Set Fn Layer: 1");
  const QFontMetricsF regular(font);
  const QSizeF room(regular.horizontalAdvance(QStringLiteral("Set Fn")) + 1, regular.lineSpacing() * 3 + 0.4);
  QFont bold = font;
  bold.setWeight(QFont::Bold);
  ASSERT_TRUE(fitKeyText(text, bold, 14, room).cut) << "the room must be too small for bold";

  KeyLabelCache labels;
  const int key = 0;
  const PreparedLabel& label = labels.label(&key, text, QFont::Bold, room, 0, font);
  EXPECT_FALSE(label.cut);
  EXPECT_EQ(label.font.weight(), QFont::Medium);
}

// Nor does it break a word that the regular weight shows whole.
TEST(KeyText, ASelectedKeysLabelThatBoldWouldBreakKeepsTheRegularWeight) {
  QFont font;
  font.setPixelSize(kKeyTextMinPixels);
  const QString text = QStringLiteral("Статичный");
  const QFontMetricsF regular(font);
  const QSizeF room(regular.horizontalAdvance(text) + 0.5, regular.lineSpacing() * 3 + 0.4);
  QFont bold = font;
  bold.setWeight(QFont::Bold);
  ASSERT_GT(fitKeyText(text, bold, 14, room).wordBreaks, 0) << "the room must be too narrow for the bold word";
  ASSERT_EQ(fitKeyText(text, font, 14, room).wordBreaks, 0);

  KeyLabelCache labels;
  const int key = 0;
  const PreparedLabel& label = labels.label(&key, text, QFont::Bold, room, 0, font);
  ASSERT_EQ(label.lines.size(), 1u);
  EXPECT_EQ(label.lines.front().text(), text);
  EXPECT_EQ(label.font.weight(), QFont::Medium);
}

}  // namespace
