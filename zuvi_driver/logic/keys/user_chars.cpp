/*
 * Splits text at the grapheme boundaries Qt finds, and tests a single position against the same
 * boundaries.
 */
#include "logic/keys/user_chars.hpp"

#include <QTextBoundaryFinder>

QList<QStringView> userChars(QStringView text) {
  QList<QStringView> chars;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
  qsizetype start = 0;
  // At the end of the text toNextBoundary() gives -1, which stops the loop; an empty text
  // therefore gives an empty list.
  for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
    chars.append(text.sliced(start, end - start));
    start = end;
  }
  return chars;
}

bool isUserCharBoundary(const QString& text, qsizetype position) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.setPosition(position);
  return finder.isAtBoundary();
}
