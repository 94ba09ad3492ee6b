/*
 * Builds a question dialog and turns the ways it can close into one answer. fillConfirmation lays
 * out the texts and buttons and connects Cancel alone; showConfirmation adds the confirm button's
 * action and the single answer. The reboot and unsaved-edit questions are thin layers over it that
 * choose the texts and, for the latter, split the answer into two callbacks.
 */
#include "widgets/common/confirm_dialog.hpp"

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
}  // namespace

ConfirmButtons fillConfirmation(QDialog* dialog, QWidget* parent, const Confirmation& question) {
  prepareDialog(dialog, parent);
  dialog->setObjectName(QString::fromLatin1(question.name));
  QVBoxLayout* column = dialogColumn(dialog, question.title, kDialogWidth);
  auto* body = new QLabel(question.text);
  body->setObjectName(QStringLiteral("question"));
  body->setTextFormat(Qt::PlainText);
  body->setWordWrap(true);
  column->addWidget(body);

  const AppL10n texts = AppL10n::of();
  ConfirmButtons buttons;
  buttons.cancel = makeButton(texts.cancel(), ButtonVariant::text);
  buttons.cancel->setObjectName(QStringLiteral("cancel"));
  buttons.confirm = makeButton(question.confirmText.isEmpty() ? texts.confirm() : question.confirmText,
                               question.confirmVariant);
  buttons.confirm->setObjectName(QString::fromLatin1(question.confirmName));
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  actions->addWidget(buttons.cancel);
  actions->addWidget(buttons.confirm);
  column->addLayout(actions);
  // Through the virtual reject(): a dialog that cannot be dismissed now stays.
  QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return buttons;
}

QDialog* showConfirmation(QWidget* parent, const Confirmation& question, std::function<void(bool)> answer) {
  auto* dialog = new QDialog;
  const ConfirmButtons buttons = fillConfirmation(dialog, parent, question);
  // Shared, because both handlers below must empty the same callback for it to run once.
  auto pending = std::make_shared<std::function<void(bool)>>(std::move(answer));
  QObject::connect(buttons.confirm, &QPushButton::clicked, dialog, [dialog, pending] {
    // Taken out before accept(), which emits finished: the handler below then finds nothing and
    // doesn't answer false. The answer true follows once the dialog has closed.
    auto call = std::exchange(*pending, nullptr);
    dialog->accept();
    if (call) call(true);
  });
  // Reached by Cancel and Escape as well as by accept(); only a callback still waiting is answered
  // false.
  QObject::connect(dialog, &QDialog::finished, dialog, [pending] {
    if (auto call = std::exchange(*pending, nullptr)) call(false);
  });
  dialog->open();
  return dialog;
}

QDialog* showRebootQuestion(QWidget* parent, const char* name, const QString& title,
                            std::function<void(bool)> answer) {
  // With confirmText left empty, the button gets the translated "Confirm".
  return showConfirmation(parent, {.name = name, .title = title, .text = AppL10n::of().rebbot_now()},
                          std::move(answer));
}

QDialog* askToDropEdit(QWidget* parent, const char* name, const QString& text, std::function<void()> drop,
                       std::function<void()> keep) {
  // `drop` is called untested and so must not be empty, while `keep` may be.
  return showConfirmation(parent, {.name = name, .title = AppL10n::of().has_unsaved_changes(), .text = text},
                          [drop = std::move(drop), keep = std::move(keep)](bool dropped) {
                            if (dropped)
                              drop();
                            else if (keep)
                              keep();
                          });
}
