#include "app/before_leave.hpp"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>

#include "app/zuvi_driver_app.hpp"
#include "l10n/l10n_wrap.hpp"
#include "services/log/log.hpp"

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
  dialog.setDefaultButton(cancel);
  dialog.setEscapeButton(cancel);
  dialog.exec();
  return dialog.clickedButton() == confirm;
}

// Watches the close requests of the frame's window, the only object it is
// installed on.
class BeforeLeaveIO : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close || !navigatorKey) return false;
    if (!confirmExit(navigatorKey->window())) {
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
  logDebug("hookBeforeLeave io");
  observer = new BeforeLeaveIO;
  // A filter on the application would see every event of the program. The
  // frame is up here: unsaved changes are made on its pages.
  if (navigatorKey) navigatorKey->window()->installEventFilter(observer);
}

void unhookBeforeLeave() {
  if (!observer) return;
  logDebug("unhookBeforeLeave io");
  // Deleting the filter also takes it off the window it watches.
  delete observer;
  observer = nullptr;
}
