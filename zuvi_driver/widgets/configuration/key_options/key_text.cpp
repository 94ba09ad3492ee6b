/*
 * Finds the largest whole pixel size at which a text fits its room, from the wanted size down to
 * kKeyTextMinPixels. Lines break only where the text has a newline; if even the smallest size is
 * too large, lines are dropped and cut.
 */
#include "widgets/configuration/key_options/key_text.hpp"

#include <QFontMetricsF>
#include <algorithm>

FittedText fitKeyText(const QString& text, QFont font, int wantedPixels, QSizeF room) {
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int pixels = wantedPixels; pixels >= kKeyTextMinPixels; --pixels) {
    font.setPixelSize(pixels);
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    if (widest <= room.width() && metrics.lineSpacing() * double(lines.size()) <= room.height() + 0.5)
      return {font, lines};
  }
  // The smallest size: as many lines as fit, each cut to the width.
  font.setPixelSize(kKeyTextMinPixels);
  const QFontMetricsF metrics(font);
  // At least one line stays, however low the room: 25 pixels at a spacing of 10 hold 2 lines.
  const auto fitting = std::max<qsizetype>(1, qsizetype(room.height() / metrics.lineSpacing()));
  QStringList cut;
  for (qsizetype i = 0; i < std::min(fitting, lines.size()); ++i)
    cut.append(metrics.elidedText(lines[i], Qt::ElideRight, std::max(0.0, room.width())));
  // The added ellipsis shows that lines are missing, even if the last one kept fits.
  if (fitting < lines.size() && !cut.isEmpty())
    cut.last() = metrics.elidedText(cut.last() + QChar(0x2026), Qt::ElideRight, std::max(0.0, room.width()));
  return {font, cut};
}
