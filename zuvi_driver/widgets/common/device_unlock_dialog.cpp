// The unlock prompt of popup_windows.hpp.
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/l10n_wrap.hpp"
#include "logic/device_password/device_password.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/common/outlined_field.hpp"
#include "widgets/common/password_edit.hpp"
#include "widgets/common/popup_windows.hpp"
#include "widgets/common/small_text.hpp"

namespace {

// Asks for the password and stays open until a try succeeds or the user gives up. submit checks
// the text and starts send, which waits for the answer; refresh derives the error line, the button
// and the read-only state from the text and the flags, so it has to run after each change of them.
// The owner hears one outcome through finish: unlocked, refused when at least one password was
// sent without success, or cancelled when none was.
class DeviceUnlockDialog final : public QDialog {
 public:
  DeviceUnlockDialog(QWidget* parent, UnlockAttempt attempt, std::function<void(UnlockOutcome)> done)
      : attempt_(std::move(attempt)), done_(std::move(done)) {
    prepareDialog(this, parent);
    setObjectName(QStringLiteral("deviceUnlockDialog"));
    const AppL10n texts = AppL10n::of();
    const auto& colors = Themes::active().colors;
    setWindowTitle(texts.unlock_device_title());
    setMinimumWidth(400);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ui::kSpaceL, ui::kSpaceL, ui::kSpaceL, ui::kSpaceL);
    column->setSpacing(ui::kSpaceS);
    auto* heading = new QLabel(texts.unlock_device_title());
    heading->setTextFormat(Qt::PlainText);
    QFont font = heading->font();
    font.setPixelSize(ui::kTypeHeadline);
    heading->setFont(font);
    column->addWidget(heading);
    column->addSpacing(ui::kSpaceS);

    password_ = makePasswordEdit(QStringLiteral("unlockPassword"));
    passwordField_ = new OutlinedField(texts.device_lock_password(), password_);
    column->addWidget(passwordField_);
    column->addWidget(smallText(texts.device_lock_password_helper(), colors.onSurfaceVariant));
    error_ = errorLine(QStringLiteral("passwordError"));
    column->addWidget(error_);
    column->addSpacing(ui::kSpaceM);
    auto* warning = smallText(texts.device_unlock_warning(), colors.secondary);
    warning->setObjectName(QStringLiteral("unlockWarning"));
    column->addWidget(warning);

    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* cancel = makeButton(texts.cancel(), ButtonVariant::text);
    cancel->setObjectName(QStringLiteral("cancel"));
    unlock_ = makeButton(texts.device_unlock_button(), ButtonVariant::text);
    unlock_->setObjectName(QStringLiteral("unlockButton"));
    row->addWidget(cancel);
    row->addWidget(unlock_);
    column->addLayout(row);

    connect(password_, &QLineEdit::textChanged, this, [this] {
      // The refusal concerned the old text, so any edit takes its message away.
      refused_ = false;
      refresh();
    });
    connect(password_, &QLineEdit::returnPressed, this, [this] {
      // Enter follows the button's state, so it can't send what a click couldn't.
      if (unlock_->isEnabled()) submit();
    });
    connect(unlock_, &QPushButton::clicked, this, [this] { submit(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // After a success done_ is already empty and this does nothing. Closing while an answer is
    // still awaited counts as refused, since sent_ is set.
    connect(this, &QDialog::finished, this, [this] { finish(sent_ ? UnlockOutcome::refused : UnlockOutcome::cancelled); });
    // Starts with the button disabled, as the field is empty.
    refresh();
  }

 private:
  void refresh() {
    const QString text = password_->text();
    // An empty field shows no error but still can't be sent; "ab", too short, shows the error and
    // disables the button too.
    const bool invalid = !text.isEmpty() && !device_password::isValid(text);
    showFieldError(passwordField_, error_, invalid || refused_ ? AppL10n::of().device_lock_password_invalid() : QString());
    unlock_->setEnabled(!busy_ && device_password::isValid(text));
    password_->setReadOnly(busy_);
  }

  void submit() {
    // send makes no check of its own, so a second try during a running one is stopped here.
    if (busy_ || !device_password::isValid(password_->text())) return;
    send(QPointer<DeviceUnlockDialog>(this), device_password::record(password_->text()));
  }

  // Sends one password and waits for the device's answer without blocking;
  // a dialog closed meanwhile drops the answer.
  static UiFlow send(QPointer<DeviceUnlockDialog> self, zuvi::api::zuvi_device::structures::StringContent record) {
    // Set before the wait, so that the button and the field are locked while the device answers.
    self->busy_ = true;
    self->sent_ = true;
    self->refresh();
    // The lines after this use `self` unchecked; they rely on onUi, given the dialog, not to
    // resume once it is gone.
    auto answer = co_await onUi(self->attempt_(std::move(record)), self.data());
    self->busy_ = false;
    // No answer and an answer of false are treated alike, as a refusal.
    if (answer && *answer) {
      // Must come before accept(): that emits finished, whose handler would report refused because
      // sent_ is true. The owner therefore hears of the success while the dialog is still open.
      self->finish(UnlockOutcome::unlocked);
      self->accept();
      co_return;
    }
    self->refused_ = true;
    self->refresh();
    // Selecting changes no text, so the error stays until the user types, which replaces the old
    // password.
    self->password_->selectAll();
    self->password_->setFocus();
  }

  void finish(UnlockOutcome outcome) {
    // Emptied before the call, so that a later or nested finish does nothing.
    if (auto call = std::exchange(done_, nullptr)) call(outcome);
  }

  // Kept for the dialog's whole life, since each try calls it again.
  UnlockAttempt attempt_;
  std::function<void(UnlockOutcome)> done_;
  QLineEdit* password_;
  OutlinedField* passwordField_;
  QLabel* error_;
  QPushButton* unlock_;
  bool busy_ = false;
  // Never reset: one password sent is enough to rule out cancelled.
  bool sent_ = false;
  bool refused_ = false;
};

}  // namespace

QDialog* showDeviceUnlockDialog(QWidget* parent, UnlockAttempt attempt, std::function<void(UnlockOutcome)> done) {
  auto* dialog = new DeviceUnlockDialog(parent, std::move(attempt), std::move(done));
  dialog->open();
  return dialog;
}
