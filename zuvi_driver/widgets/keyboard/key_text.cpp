#include "widgets/keyboard/key_text.hpp"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Whether a line may break after its character at `i`.
bool breaksAfter(const QString& line, qsizetype i) {
  const QChar c = line[i];
  if (c == QLatin1Char(' ') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('/')) return true;
  if (i + 1 >= line.size()) return false;
  const QChar next = line[i + 1];
  return (c.isLower() && next.isUpper()) || (c.isLetter() && next.isDigit());
}

// Whether `line` is one pictogram (a symbol that stands for a word).
bool isPictogram(const QString& line) { return line.size() == 1 && line[0].category() == QChar::Symbol_Other; }

// The pieces a line may be broken between.
QStringList pieces(const QString& line) {
  QStringList parts;
  qsizetype start = 0;
  for (qsizetype i = 0; i < line.size(); ++i)
    if (breaksAfter(line, i)) {
      parts.append(line.sliced(start, i + 1 - start));
      start = i + 1;
    }
  if (start < line.size()) parts.append(line.sliced(start));
  return parts;
}

// The width a room with round corners has over the band from `top` to
// `bottom` (measured from its top): the narrowest it is there.
double widthOver(QSizeF room, double radius, double top, double bottom) {
  const double r = std::min(radius, std::min(room.width(), room.height()) / 2);
  if (r <= 0) return room.width();
  double inset = 0;
  for (const double y : {top, bottom}) {
    const double fromEdge = std::max(0.0, std::min(y, room.height() - y));
    if (fromEdge >= r) continue;
    const double rise = r - fromEdge;
    inset = std::max(inset, r - std::sqrt(r * r - rise * rise));
  }
  return std::max(0.0, room.width() - 2 * inset);
}

// The width of each of `count` lines set in the middle of the room.
std::vector<double> lineWidths(int count, double spacing, QSizeF room, double radius) {
  std::vector<double> widths;
  const double first = (room.height() - spacing * count) / 2;
  for (int i = 0; i < count; ++i)
    widths.push_back(widthOver(room, radius, first + spacing * i, first + spacing * (i + 1)));
  return widths;
}

// The longest start of `word` no wider than `width`, at least one letter.
qsizetype lettersThatFit(const QString& word, const QFontMetricsF& metrics, double width) {
  qsizetype count = 1;
  while (count < word.size() && metrics.horizontalAdvance(word.first(count + 1)) <= width) ++count;
  return count;
}

struct Laid {
  QStringList lines;
  int wordBreaks = 0;  // lines that end inside a word
};

// The lines, each broken greedily to the width its place gives it; nothing
// when they take more places than `widths` has, or, unless `splitWords`, a
// piece alone is wider than its line.
std::optional<Laid> lay(const QStringList& given, const QFontMetricsF& metrics, const std::vector<double>& widths,
                        bool splitWords) {
  QStringList lines;
  int wordBreaks = 0;
  const auto width = [&] { return widths[std::size_t(lines.size())]; };
  for (const QString& line : given) {
    QString current;
    QStringList rest = pieces(line);
    while (!rest.isEmpty()) {
      if (std::size_t(lines.size()) >= widths.size()) return std::nullopt;
      const QString piece = rest.takeFirst();
      const QString joined = current + piece;
      if (metrics.horizontalAdvance(joined.trimmed()) <= width()) {
        current = joined;
        continue;
      }
      if (!current.isEmpty()) {
        lines.append(current.trimmed());
        current.clear();
        rest.prepend(piece);
        continue;
      }
      if (!splitWords) return std::nullopt;
      const qsizetype fits = lettersThatFit(piece, metrics, width());
      lines.append(piece.first(fits));
      if (fits < piece.size()) {
        rest.prepend(piece.sliced(fits));
        ++wordBreaks;
      }
    }
    if (std::size_t(lines.size()) >= widths.size()) return std::nullopt;
    lines.append(current.trimmed());
  }
  return Laid{lines, wordBreaks};
}

// `line` broken greedily into lines no wider than `width`; a piece wider
// than that stands alone, whole.
QStringList wholePieceLines(const QString& line, const QFontMetricsF& metrics, double width) {
  QStringList lines;
  QString current;
  for (const QString& piece : pieces(line)) {
    if (!current.isEmpty() && metrics.horizontalAdvance((current + piece).trimmed()) > width) {
      lines.append(current.trimmed());
      current.clear();
    }
    current += piece;
  }
  lines.append(current.trimmed());
  return lines;
}

}  // namespace

FittedText fitKeyText(const QString& text, QFont font, int wantedPixels, QSizeF room, double cornerRadius) {
  QStringList given = text.split(QLatin1Char('\n'));
  while (given.size() > 1 && given.last().isEmpty()) given.removeLast();
  // Whole words at the largest size that holds them; failing that, words
  // broken between their letters at the size that breaks them least often
  // (a word in two pieces reads better than larger letters in five).
  for (const bool splitWords : {false, true}) {
    std::optional<FittedText> best;
    int fewestBreaks = 0;
    for (int pixels = wantedPixels; pixels >= kKeyTextMinPixels; --pixels) {
      font.setPixelSize(pixels);
      const QFontMetricsF metrics(font);
      const int places = int((room.height() + 0.5) / metrics.lineSpacing());
      // Fewer lines sit nearer the middle, where a round room is widest.
      for (int count = 1; count <= places; ++count)
        if (auto laid = lay(given, metrics, lineWidths(count, metrics.lineSpacing(), room, cornerRadius), splitWords)) {
          if (!best || laid->wordBreaks < fewestBreaks) {
            best = FittedText{font, laid->lines, false, laid->wordBreaks};
            fewestBreaks = laid->wordBreaks;
          }
        }
      if (best && fewestBreaks == 0) return *best;
    }
    if (best) return *best;
  }
  // A pictogram on a line of its own beside words (Delete's ⌦, Enter's ⏎)
  // repeats what they say: where the key holds no more, the words stand
  // alone, whole.
  QStringList words = given;
  words.removeIf(isPictogram);
  if (!words.isEmpty() && words.size() < given.size())
    if (FittedText alone = fitKeyText(words.join(QLatin1Char('\n')), font, wantedPixels, room, cornerRadius); !alone.cut)
      return alone;
  // The smallest size: as many lines as fit, each cut to its width. A cut
  // text keeps its words whole (a word's start with an ellipsis reads as
  // cut; pieces of a word on two lines read as two words).
  font.setPixelSize(kKeyTextMinPixels);
  const QFontMetricsF metrics(font);
  const int places = std::max(1, int(room.height() / metrics.lineSpacing()));
  const std::vector<double> widths = lineWidths(places, metrics.lineSpacing(), room, cornerRadius);
  QStringList lines;
  for (const QString& line : given) lines += wholePieceLines(line, metrics, widths.front());
  FittedText fitted{font, {}, places < lines.size()};
  for (qsizetype i = 0; i < std::min<qsizetype>(places, lines.size()); ++i) {
    fitted.lines.append(metrics.elidedText(lines[i], Qt::ElideRight, widths[std::size_t(i)]));
    fitted.cut = fitted.cut || fitted.lines.last() != lines[i];
  }
  if (places < lines.size() && !fitted.lines.isEmpty())
    fitted.lines.last() = metrics.elidedText(fitted.lines.last() + QChar(0x2026), Qt::ElideRight,
                                             widths[std::size_t(fitted.lines.size() - 1)]);
  return fitted;
}
