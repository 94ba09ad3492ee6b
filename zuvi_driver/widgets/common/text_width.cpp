/*
 * Measures text by having QFontMetrics lay it out in a rectangle instead of adding up advances;
 * the width of a single line is the base the other two measurements start from.
 */
#include "widgets/common/text_width.hpp"

#include <QLabel>
#include <QTextBoundaryFinder>
#include <QWidget>
#include <algorithm>

int textLineWidth(const QString& text, const QFontMetrics& metrics) {
  return metrics.boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), Qt::AlignLeft, text).width();
}

int widestUnbreakable(const QString& text, const QFontMetrics& metrics) {
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
  int widest = 0;
  qsizetype start = 0;
  while (breaks.toNextBoundary() != -1) {
    const qsizetype end = breaks.position();
    // A piece keeps the space before its break, which takes no room at a line's end, hence the
    // trimming. In "open the file" the pieces measured are "open", "the" and "file".
    widest = std::max(widest, textLineWidth(text.mid(start, end - start).trimmed(), metrics));
    start = end;
  }
  return widest;
}

int wrappedLabelWidth(const QLabel* label, int room) {
  const QMargins margins = label->contentsMargins();
  const int frame = margins.left() + margins.right() + 2 * label->margin();
  const QFontMetrics metrics = label->fontMetrics();
  const int line = textLineWidth(label->text(), metrics) + frame;
  if (line <= room) return line;
  // The label breaks its lines alike in the width of the widest.
  const QRect lines = metrics.boundingRect(QRect(0, 0, std::max(room - frame, 1), QWIDGETSIZE_MAX),
                                           int(label->alignment()) | Qt::TextWordWrap, label->text());
  // With a room of 200 and a frame of 10, lines break at 190; a word wider than that is still
  // answered as 200.
  return std::min(lines.width() + frame, room);
}
