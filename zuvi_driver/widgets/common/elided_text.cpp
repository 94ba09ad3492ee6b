#include "widgets/common/elided_text.hpp"

#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "widgets/common/text_width.hpp"

namespace {

constexpr char kCutProperty[] = "zuviTextCut";

void rememberCut(QWidget* owner, bool cut) {
  // A dynamic property notifies its owner: set it only when it changes.
  const QVariant was = owner->property(kCutProperty);
  if (!was.isValid() || was.toBool() != cut) owner->setProperty(kCutProperty, cut);
}

}  // namespace

QString elidedText(QWidget* owner, const QFontMetrics& metrics, const QString& text, int width) {
  // Cut where its line as drawn does not fit, leaving room for what its
  // last glyph reaches past its advance: the eliding measures advances.
  const int line = textLineWidth(text, metrics);
  const QString shown =
      line <= width ? text
                    : metrics.elidedText(text, Qt::ElideRight, width - std::max(0, line - metrics.horizontalAdvance(text)));
  rememberCut(owner, shown != text);
  return shown;
}

void paintsWholeText(QWidget* owner) { rememberCut(owner, false); }

bool paintsElidedText(const QWidget* widget) { return widget->property(kCutProperty).isValid(); }

bool showsCutText(const QWidget* widget) { return widget->property(kCutProperty).toBool(); }
