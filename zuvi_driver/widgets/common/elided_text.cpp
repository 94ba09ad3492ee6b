#include "widgets/common/elided_text.hpp"

#include <QVariant>
#include <QWidget>

namespace {

constexpr char kCutProperty[] = "zuviTextCut";

void rememberCut(QWidget* owner, bool cut) {
  // A dynamic property notifies its owner: set it only when it changes.
  const QVariant was = owner->property(kCutProperty);
  if (!was.isValid() || was.toBool() != cut) owner->setProperty(kCutProperty, cut);
}

}  // namespace

QString elidedText(QWidget* owner, const QFontMetrics& metrics, const QString& text, int width) {
  QString shown = metrics.elidedText(text, Qt::ElideRight, width);
  rememberCut(owner, shown != text);
  return shown;
}

void paintsWholeText(QWidget* owner) { rememberCut(owner, false); }

bool paintsElidedText(const QWidget* widget) { return widget->property(kCutProperty).isValid(); }

bool showsCutText(const QWidget* widget) { return widget->property(kCutProperty).toBool(); }
