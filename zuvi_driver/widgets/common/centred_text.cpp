/*
 * Builds a parentless, centred, wrapping label whose text is never read as markup.
 */
#include "widgets/common/centred_text.hpp"

#include <QLabel>

QLabel* centredText(const char* objectName) {
  auto* label = new QLabel;
  label->setObjectName(QString::fromLatin1(objectName));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  return label;
}
