#include "widgets/keyboard/key_text.hpp"

#include <QFontMetricsF>
#include <algorithm>
#include <optional>

namespace {

// The pieces a line may be broken after: each ends in a blank or a "+".
QStringList pieces(const QString& line) {
  QStringList parts;
  qsizetype start = 0;
  for (qsizetype i = 0; i < line.size(); ++i)
    if (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('+')) {
      parts.append(line.sliced(start, i + 1 - start));
      start = i + 1;
    }
  if (start < line.size()) parts.append(line.sliced(start));
  return parts;
}

// `line` broken into lines no wider than `width`, greedily; nothing when a
// piece alone is wider.
std::optional<QStringList> wrap(const QString& line, const QFontMetricsF& metrics, double width) {
  if (metrics.horizontalAdvance(line) <= width) return QStringList{line};
  QStringList lines;
  QString current;
  for (const QString& piece : pieces(line)) {
    const QString joined = current + piece;
    if (metrics.horizontalAdvance(joined.trimmed()) <= width) {
      current = joined;
      continue;
    }
    if (metrics.horizontalAdvance(piece.trimmed()) > width) return std::nullopt;
    if (!current.isEmpty()) lines.append(current.trimmed());
    current = piece;
  }
  if (!current.isEmpty()) lines.append(current.trimmed());
  return lines;
}

}  // namespace

FittedText fitKeyText(const QString& text, QFont font, int wantedPixels, QSizeF room) {
  const QStringList given = text.split(QLatin1Char('\n'));
  for (int pixels = wantedPixels; pixels >= kKeyTextMinPixels; --pixels) {
    font.setPixelSize(pixels);
    const QFontMetricsF metrics(font);
    QStringList lines;
    bool fits = true;
    for (const QString& line : given) {
      const auto wrapped = wrap(line, metrics, room.width());
      if (!wrapped) {
        fits = false;
        break;
      }
      lines += *wrapped;
    }
    if (fits && metrics.lineSpacing() * double(lines.size()) <= room.height() + 0.5) return {font, lines};
  }
  // The smallest size: as many lines as fit, each cut to the width.
  font.setPixelSize(kKeyTextMinPixels);
  const QFontMetricsF metrics(font);
  QStringList lines;
  for (const QString& line : given) lines += wrap(line, metrics, room.width()).value_or(QStringList{line});
  const auto fitting = std::max<qsizetype>(1, qsizetype(room.height() / metrics.lineSpacing()));
  const double width = std::max(0.0, room.width());
  FittedText fitted{font, {}, fitting < lines.size()};
  for (qsizetype i = 0; i < std::min(fitting, lines.size()); ++i) {
    fitted.lines.append(metrics.elidedText(lines[i], Qt::ElideRight, width));
    fitted.cut = fitted.cut || fitted.lines.last() != lines[i];
  }
  if (fitting < lines.size() && !fitted.lines.isEmpty())
    fitted.lines.last() = metrics.elidedText(fitted.lines.last() + QChar(0x2026), Qt::ElideRight, width);
  return fitted;
}
