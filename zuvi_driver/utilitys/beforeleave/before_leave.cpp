/*
 * Puts a question in front of closing the main window. The hook installs one filter on the
 * application, which lets all events pass except a Close aimed at the window of navigatorKey. The
 * observer pointer owns the filter and also records that it is installed, so a second hook or
 * unhook does nothing.
 */
#include "utilitys/beforeleave/before_leave.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>

#include "l10n/l10n_wrap.hpp"
#include "utilitys/print_line.hpp"
#include "zuvi_driver_app.hpp"

namespace {

// Asks over the frame whether the program may exit; true only for Confirm.
bool confirmExit(QWidget* window) {
  const AppL10n l10n = AppL10n::of();
  QMessageBox dialog(window);
  dialog.setAttribute(Qt::WA_WindowPropagation);  // the frame's theme
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setTextFormat(Qt::PlainText);
  dialog.setWindowTitle(l10n.exit_app());
  dialog.setText(l10n.exit_app());
  dialog.setInformativeText(l10n.exit_app_tip());
  QPushButton* confirm = dialog.addButton(l10n.confirm(), QMessageBox::AcceptRole);
  QPushButton* cancel = dialog.addButton(l10n.cancel(), QMessageBox::RejectRole);
  // Enter and Escape both land on Cancel, so a stray key press leaves the program open.
  dialog.setDefaultButton(cancel);
  dialog.setEscapeButton(cancel);
  dialog.exec();
  return dialog.clickedButton() == confirm;
}

// Watches the close requests of the frame's window.
class BeforeLeaveIO : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Close || !navigatorKey || watched != navigatorKey->window())
      return false;
    if (!confirmExit(navigatorKey->window())) {
      // Ignoring the event tells Qt that the close is refused; returning true also keeps it from
      // the window's own handler.
      event->ignore();
      return true;
    }
    return false;
  }
};

BeforeLeaveIO* observer = nullptr;

}  // namespace

void hookBeforeLeave() {
  if (observer) return;
  printLine("hookBeforeLeave io");
  observer = new BeforeLeaveIO;
  qApp->installEventFilter(observer);
}

void unhookBeforeLeave() {
  if (!observer) return;
  printLine("unhookBeforeLeave io");
  qApp->removeEventFilter(observer);
  delete observer;
  // Cleared so that a later hook installs a new filter instead of returning early.
  observer = nullptr;
}
