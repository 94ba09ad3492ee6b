/*
 * Builds the window in which a lock password is typed twice and turns the user's choice into the
 * record for the device. Every text change runs one check that sets both error lines and the
 * Submit button together. Submit, Remove and dismissal all end in one answering step that empties
 * the callback before calling it, so whichever comes first is the answer. The record is made apart
 * from the dialog, by a function that needs only the result.
 */
#include "pages/device_options/device_lock_dialog.hpp"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "l10n/l10n_wrap.hpp"
#include "logic/device_password/device_password.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/common/outlined_field.hpp"
#include "widgets/common/password_edit.hpp"
#include "widgets/common/small_text.hpp"

namespace {

using zuvi::api::zuvi_device::byte_converter::RwBytes;
using zuvi::api::zuvi_device::structures::StringContent;

constexpr int kDialogWidth = 400;

class DeviceLockDialog final : public QDialog {
 public:
  // The signals are connected after all the widgets are made, because refresh() touches both
  // fields, both error lines and the Submit button.
  DeviceLockDialog(QWidget* parent, std::function<void(DeviceLockResult)> done) : done_(std::move(done)) {
    prepareDialog(this, parent);
    setObjectName(QStringLiteral("deviceLockDialog"));
    const AppL10n texts = AppL10n::of();
    const auto& colors = Themes::active().colors;
    QVBoxLayout* column = dialogColumn(this, texts.device_lock_title(), kDialogWidth);
    column->setSpacing(ui::kSpaceS);

    password_ = makePasswordEdit(QStringLiteral("lockPassword"));
    passwordField_ = new OutlinedField(texts.device_lock_password(), password_);
    column->addWidget(passwordField_);
    column->addWidget(smallText(texts.device_lock_password_helper(), colors.onSurfaceVariant));
    passwordError_ = errorLine(QStringLiteral("lockPasswordError"));
    column->addWidget(passwordError_);

    confirmation_ = makePasswordEdit(QStringLiteral("lockConfirmation"));
    confirmationField_ = new OutlinedField(texts.device_lock_password_confirm(), confirmation_);
    column->addWidget(confirmationField_);
    confirmationError_ = errorLine(QStringLiteral("lockConfirmationError"));
    column->addWidget(confirmationError_);

    column->addSpacing(ui::kSpaceS);
    auto* warning = smallText(texts.device_unlock_warning(), colors.secondary);
    warning->setObjectName(QStringLiteral("lockWarning"));
    column->addWidget(warning);

    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* remove = makeButton(texts.device_lock_remove_password(), ButtonVariant::text);
    remove->setObjectName(QStringLiteral("removePassword"));
    submit_ = makeButton(texts.device_lock_submit(), ButtonVariant::text);
    submit_->setObjectName(QStringLiteral("submitPassword"));
    // Enter is handled by the fields alone: no button is the dialog's default.
    for (QPushButton* button : {static_cast<QPushButton*>(remove), submit_}) {
      button->setAutoDefault(false);
      row->addWidget(button);
    }
    column->addLayout(row);

    connect(password_, &QLineEdit::textChanged, this, &DeviceLockDialog::refresh);
    connect(confirmation_, &QLineEdit::textChanged, this, &DeviceLockDialog::refresh);
    connect(password_, &QLineEdit::returnPressed, this, [this] { confirmation_->setFocus(); });
    connect(confirmation_, &QLineEdit::returnPressed, this, [this] {
      if (submit_->isEnabled()) submit();
    });
    connect(submit_, &QPushButton::clicked, this, &DeviceLockDialog::submit);
    // Removal ignores what stands in the fields, so a half-typed or mismatched password does not
    // block it.
    connect(remove, &QPushButton::clicked, this, [this] { close({DeviceLockAction::remove, std::nullopt}); });
    // QDialog emits finished after accept() as well as after a dismissal. After Submit or Remove
    // the callback is already spent and this does nothing; after Escape it reports the
    // cancellation.
    connect(this, &QDialog::finished, this, [this] { answer(DeviceLockResult::cancelled()); });
    // Sets Submit's state and the error lines for the empty fields, before the first textChanged.
    refresh();
  }

  void focusPassword() { password_->setFocus(); }

 private:
  // An empty field shows no error, so the dialog does not open with complaints. With "abcd" in the
  // password and "abc" in the confirmation, the mismatch shows and Submit is off until the last
  // letter is typed, and then only if the password is valid.
  void refresh() {
    const QString password = password_->text();
    const QString confirmation = confirmation_->text();
    const bool invalid = !password.isEmpty() && !device_password::isValid(password);
    const bool mismatch = !confirmation.isEmpty() && confirmation != password;
    const AppL10n texts = AppL10n::of();
    showFieldError(passwordField_, passwordError_, invalid ? texts.device_lock_password_invalid() : QString());
    showFieldError(confirmationField_, confirmationError_,
                   mismatch ? texts.device_lock_password_not_match() : QString());
    submit_->setEnabled(device_password::isValid(password) && password == confirmation);
  }

  void submit() {
    if (!submit_->isEnabled()) return;
    close({DeviceLockAction::submit, password_->text()});
  }

  // The answer must go before accept(): accept() emits finished, whose handler would otherwise use
  // up the callback with the cancelled result. The name hides QWidget::close() inside this class.
  void close(DeviceLockResult result) {
    answer(std::move(result));
    accept();
  }

  // The callback is taken out of done_ before it runs, so a second answer, even one made from
  // within the callback, finds it empty.
  void answer(DeviceLockResult result) {
    if (auto call = std::exchange(done_, nullptr)) call(std::move(result));
  }

  // Empty once the dialog has answered.
  std::function<void(DeviceLockResult)> done_;
  QLineEdit* password_;
  QLineEdit* confirmation_;
  OutlinedField* passwordField_;
  OutlinedField* confirmationField_;
  QLabel* passwordError_;
  QLabel* confirmationError_;
  QPushButton* submit_;
};

}  // namespace

// Returns at once: open() does not block, and the choice arrives later through `done`.
QDialog* showDeviceLockDialog(QWidget* parent, std::function<void(DeviceLockResult)> done) {
  auto* dialog = new DeviceLockDialog(parent, std::move(done));
  dialog->open();
  dialog->focusPassword();
  return dialog;
}

std::optional<StringContent> deviceLockRecord(const DeviceLockResult& result) {
  switch (result.action) {
    case DeviceLockAction::submit:
      // A submit without a password, or with an empty one, gives no record, so the caller sends
      // nothing.
      if (!result.password || result.password->isEmpty()) return std::nullopt;
      return device_password::record(*result.password);
    case DeviceLockAction::remove:
      return *StringContent::create(RwBytes::new_(std::vector<std::uint8_t>{4, 1, 0, 0, 0, 0}));
    case DeviceLockAction::cancel:
      break;
  }
  return std::nullopt;
}
