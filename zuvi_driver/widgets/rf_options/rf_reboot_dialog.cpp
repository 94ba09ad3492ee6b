/*
 * Builds a dialog with a question and two buttons, opens it and returns it without waiting for the
 * answer. Confirming reaches the caller through onConfirm; cancelling only rejects the dialog.
 */
#include "widgets/rf_options/rf_reboot_dialog.hpp"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "l10n/l10n_wrap.hpp"
#include "widgets/common/dialog_support.hpp"

namespace {
constexpr int kDialogWidth = 400;
}  // namespace

QDialog* showRfRebootDialog(QWidget* parent, std::function<void()> onConfirm) {
  const AppL10n texts = AppL10n::of();
  auto* dialog = new QDialog;
  prepareDialog(dialog, parent);
  dialog->setObjectName(QStringLiteral("rfRebootDialog"));
  QVBoxLayout* column = dialogColumn(dialog, texts.reboot_to_apply(), kDialogWidth);
  auto* question = new QLabel(texts.rebbot_now());
  question->setObjectName(QStringLiteral("question"));
  question->setTextFormat(Qt::PlainText);
  question->setWordWrap(true);
  column->addWidget(question);

  auto* cancel = makeButton(texts.cancel(), ButtonVariant::text);
  cancel->setObjectName(QStringLiteral("cancel"));
  auto* confirm = makeButton(texts.confirm(), ButtonVariant::text);
  confirm->setObjectName(QStringLiteral("confirm"));
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  actions->addWidget(cancel);
  actions->addWidget(confirm);
  column->addLayout(actions);

  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  // The dialog is accepted before onConfirm runs, so whatever that opens or starts does not meet
  // this question still open. onConfirm must hold a function, as it is called without a check.
  QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, onConfirm = std::move(onConfirm)] {
    dialog->accept();
    onConfirm();
  });
  // open() returns at once, so what onConfirm refers to must still exist when the user answers.
  dialog->open();
  return dialog;
}
