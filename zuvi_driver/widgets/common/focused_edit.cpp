#include "widgets/common/focused_edit.hpp"

#include <QApplication>
#include <QPointer>
#include <QWidget>

void handOnFocusedEdit(const QWidget* within) {
  // Only the active window has a focused widget: leaving a window already
  // took the focus out of its field.
  const QPointer<QWidget> focus = QApplication::focusWidget();
  if (!focus || !within || focus->window() != within->window()) return;
  focus->clearFocus();
  // The edit may have rebuilt its part and handed the focus to a new one.
  if (focus && !QApplication::focusWidget() && focus->isVisible() && focus->isEnabled())
    focus->setFocus(Qt::OtherFocusReason);
}
