#include "app/before_leave.hpp"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "l10n/l10n_wrap.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "services/device_list/device_list.hpp"
#include "services/firmware/firmware_upgrade_run.hpp"
#include "services/log/log.hpp"
#include "widgets/common/focused_edit.hpp"
#include "widgets/common/navigation.hpp"

namespace {

bool guardInstalled = false;
// Set while the close question is up: tells it that what it asks about may
// have changed.
std::function<void()> questionFollows;

// What a close now would lose, worded for the question; nothing when the
// close may go without asking. A firmware upgrade cut off may leave its
// device unusable: the close asks as it does for unsaved changes.
std::optional<QString> whatCloseLoses() {
  const AppL10n l10n = AppL10n::of();
  if (FirmwareUpgradeRun::anyRunning()) return l10n.exit_app_upgrade_tip();
  if (guardInstalled) return l10n.exit_app_tip();
  return std::nullopt;
}

// Asks over the frame whether the program may exit, saying what would be
// lost (`tip`); true for Confirm. While it is up its text follows what
// would be lost: an upgrade that ends behind it leaves the unsaved changes
// to ask about, or nothing, and then the question goes and the close goes
// on, as a close with nothing to lose does.
bool confirmExit(QWidget* window, const QString& tip) {
  const AppL10n l10n = AppL10n::of();
  QMessageBox dialog(window);
  dialog.setAttribute(Qt::WA_WindowPropagation);  // the frame's theme
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setTextFormat(Qt::PlainText);
  dialog.setWindowTitle(l10n.exit_app());
  dialog.setText(l10n.exit_app());
  dialog.setInformativeText(tip);
  QPushButton* confirm = dialog.addButton(l10n.confirm(), QMessageBox::AcceptRole);
  QPushButton* cancel = dialog.addButton(l10n.cancel(), QMessageBox::RejectRole);
  dialog.setDefaultButton(cancel);
  dialog.setEscapeButton(cancel);
  bool nothingLost = false;
  questionFollows = [&dialog, &nothingLost] {
    if (const auto lost = whatCloseLoses()) {
      dialog.setInformativeText(*lost);
    } else {
      nothingLost = true;
      dialog.done(QDialog::Accepted);
    }
  };
  const auto upgrades = FirmwareUpgradeRun::anyRunningState().listen([](const auto&) { questionFollows(); },
                                                                     /*invokeNow=*/false);
  dialog.exec();
  upgrades->cancel();
  questionFollows = nullptr;
  return nothingLost || dialog.clickedButton() == confirm;
}

// The user agreed to lose what the page shown holds: the close asked again
// goes on without asking the page again.
bool pageAgreed = false;

// Whether the page shown lets the window close now. Where it would lose an
// edit it asks instead, and closes `window` again once the user agrees.
bool pageLetsGo(QWidget* window) {
  ConfigurationFrame* frame = ConfigurationFrame::current();
  if (std::exchange(pageAgreed, false) || !frame) return true;
  bool goesNow = false;
  // Set once the page asks the user: the answer comes after this returns.
  auto asked = std::make_shared<bool>(false);
  frame->askShownPageBeforeLeaving([asked, &goesNow, window = QPointer<QWidget>(window)] {
    if (!*asked) {
      goesNow = true;
      return;
    }
    if (!window) return;
    pageAgreed = true;
    window->close();
  });
  *asked = !goesNow;
  return goesNow;
}

// Watches the close requests of the frame's window, the only object it is
// installed on. A filter on the application would see every event of the
// program.
class BeforeLeaveIO : public QObject {
 public:
  explicit BeforeLeaveIO(QObject* window) : QObject(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    auto* window = static_cast<QWidget*>(watched);
    handOnFocusedEdit(window);
    if (!pageLetsGo(window)) {
      event->ignore();
      return true;
    }
    const std::optional<QString> lost = whatCloseLoses();
    if (!lost || !navigatorKey) return false;
    if (!confirmExit(navigatorKey->window(), *lost)) {
      event->ignore();
      return true;
    }
    return false;
  }
};

}  // namespace

void hookBeforeLeave() {
  if (guardInstalled) return;
  logDebug("hookBeforeLeave io");
  guardInstalled = true;
  if (questionFollows) questionFollows();
}

void unhookBeforeLeave() {
  if (!guardInstalled) return;
  logDebug("unhookBeforeLeave io");
  guardInstalled = false;
  if (questionFollows) questionFollows();
}

void followUnsavedChanges() {
  // Kept for the whole run.
  static const auto listener = DeviceList::hasUnsavedChanges.listen(
      [](const auto& unsaved) {
        if (unsaved && !unsaved->empty())
          hookBeforeLeave();
        else
          unhookBeforeLeave();
      },
      /*invokeNow=*/false);
}

void watchCloseRequests(QWidget* window) { window->installEventFilter(new BeforeLeaveIO(window)); }
