/*
 * Asks the two yes or no questions of the device options, reboot and upgrade. Both build their
 * texts and hand them to askToConfirm(), which opens the dialog and returns at once; the answer
 * comes later through `done`.
 */
#include "widgets/device_options/options_dialogs.hpp"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "l10n/l10n_wrap.hpp"
#include "widgets/common/dialog_support.hpp"

namespace {

constexpr int kDialogWidth = 400;

// A question with Cancel and Confirm, answered once whichever way it closes.
QDialog* askToConfirm(QWidget* parent, const char* name, const QString& title, const QString& text,
                      std::function<void(bool)> done) {
  auto* dialog = new QDialog;
  prepareDialog(dialog, parent);
  dialog->setObjectName(QString::fromLatin1(name));
  QVBoxLayout* column = dialogColumn(dialog, title, kDialogWidth);
  auto* body = new QLabel(text);
  body->setObjectName(QStringLiteral("question"));
  body->setTextFormat(Qt::PlainText);
  body->setWordWrap(true);
  column->addWidget(body);

  const AppL10n texts = AppL10n::of();
  auto* cancel = makeButton(texts.cancel(), ButtonVariant::text);
  cancel->setObjectName(QStringLiteral("cancel"));
  auto* confirm = makeButton(texts.confirm(), ButtonVariant::text);
  confirm->setObjectName(QStringLiteral("confirm"));
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  actions->addWidget(cancel);
  actions->addWidget(confirm);
  column->addLayout(actions);

  // Both handlers share this one callback. Whichever runs first takes it out and leaves it empty,
  // so it cannot be called twice; an empty `done` is skipped.
  auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
  QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, answer] {
    // The callback is taken before accept(), because accept() emits finished, whose handler would
    // otherwise answer false. `done` runs while the dialog is still open.
    if (auto call = std::exchange(*answer, nullptr)) call(true);
    dialog->accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  // Cancel and Escape arrive here through reject(), with the callback still in place, and answer
  // false.
  QObject::connect(dialog, &QDialog::finished, dialog, [answer] {
    if (auto call = std::exchange(*answer, nullptr)) call(false);
  });
  dialog->open();
  return dialog;
}

}  // namespace

QDialog* showRebootPrompt(QWidget* parent, std::function<void(bool)> done) {
  const AppL10n texts = AppL10n::of();
  return askToConfirm(parent, "rebootPrompt", texts.reboot_device(), texts.rebbot_now(), std::move(done));
}

QDialog* showUpgradeConfirm(QWidget* parent, const QString& choice, bool unsaved, std::function<void(bool)> done) {
  const AppL10n texts = AppL10n::of();
  // Each part stands on a line of its own: the choice, the warning and, with unsaved changes, a
  // third line about them.
  QString text = choice + QLatin1Char('\n') + texts.warningTitleText();
  if (unsaved) text += QLatin1Char('\n') + texts.exit_app_tip();
  return askToConfirm(parent, "upgradeConfirm", texts.upgrade_firmware(), text, std::move(done));
}
