#pragma once
// Every text a window shows now: what each visible widget under `root`
// paints itself, and the tool tips it would show.
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include "pages/painted_text.hpp"

namespace page_test {

inline QStringList visibleTexts(QWidget* root) {
  QStringList texts;
  const auto take = [&texts](QWidget* widget) {
    for (const layout_audit::PaintedText& painted : layout_audit::paintedTexts(widget)) texts << painted.text;
    if (!widget->toolTip().isEmpty()) texts << widget->toolTip();
  };
  take(root);
  for (QWidget* widget : root->findChildren<QWidget*>())
    if (widget->isVisibleTo(root)) take(widget);
  return texts;
}

// The texts among `texts` written in Chinese, Japanese or Korean script.
inline QStringList cjkTexts(const QStringList& texts) {
  static const QRegularExpression cjk(QStringLiteral("[\\x{3040}-\\x{30ff}\\x{3400}-\\x{9fff}\\x{ac00}-\\x{d7af}]"));
  return texts.filter(cjk);
}

}  // namespace page_test
