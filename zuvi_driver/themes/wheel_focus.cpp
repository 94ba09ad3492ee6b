#include "themes/wheel_focus.hpp"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>

namespace {

bool takesTheWheel(const QWidget* widget) {
  if (qobject_cast<const QScrollBar*>(widget)) return false;
  return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
         qobject_cast<const QAbstractSlider*>(widget);
}

// One filter for every guarded control.
class WheelFilter final : public QObject {
 public:
  static WheelFilter& instance() {
    static WheelFilter filter;
    return filter;
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    // Not handled here: the application hands the wheel on to the
    // control's parent, and so up to the page's scroll area.
    event->ignore();
    return true;
  }
};

}  // namespace

namespace wheel_focus {

void guard(QWidget* widget) {
  if (!takesTheWheel(widget)) return;
  if (widget->focusPolicy() == Qt::WheelFocus) widget->setFocusPolicy(Qt::StrongFocus);
  widget->installEventFilter(&WheelFilter::instance());
}

void release(QWidget* widget) {
  if (takesTheWheel(widget)) widget->removeEventFilter(&WheelFilter::instance());
}

}  // namespace wheel_focus
