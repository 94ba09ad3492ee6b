/*
 * Walks the places where a line may break and keeps the widest piece between two of them, without
 * its surrounding spaces; an empty text gives 0.
 */
#include "widgets/common/unbreakable_width.hpp"

#include <QTextBoundaryFinder>
#include <algorithm>

int widestUnbreakable(const QString& text, const QFontMetrics& metrics) {
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
  int widest = 0;
  qsizetype start = 0;
  while (breaks.toNextBoundary() != -1) {
    const qsizetype end = breaks.position();
    widest = std::max(widest, metrics.horizontalAdvance(text.mid(start, end - start).trimmed()));
    start = end;
  }
  return widest;
}
