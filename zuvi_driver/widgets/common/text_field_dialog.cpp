// The one-line text dialog of popup_windows.hpp.
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "l10n/l10n_wrap.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/common/outlined_field.hpp"
#include "widgets/common/popup_windows.hpp"

// Opens the dialog without blocking and returns it; the answer reaches `done` later, through
// `reply`. OK gives the edited text, while Cancel, Escape or closing the window gives nullopt
// through the finished signal.
QDialog* showTextFieldDialog(QWidget* parent, const QString& title, const QString& initialText,
                             std::vector<TextInputFilter> filters, std::function<void(std::optional<QString>)> done) {
  auto* dialog = new QDialog;
  prepareDialog(dialog, parent);
  dialog->setObjectName(QStringLiteral("textFieldDialog"));
  QVBoxLayout* column = dialogColumn(dialog, title, 360);
  auto* field = new QLineEdit(initialText);
  field->setObjectName(QStringLiteral("textField"));
  installFilters(field, std::move(filters));
  column->addWidget(new OutlinedField(QString(), field));
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = makeButton(QStringLiteral("OK"), ButtonVariant::text);
  ok->setObjectName(QStringLiteral("ok"));
  auto* cancel = makeButton(AppL10n::of().cancel(), ButtonVariant::text);
  cancel->setObjectName(QStringLiteral("cancel"));
  row->addWidget(cancel);
  row->addWidget(ok);
  column->addLayout(row);

  // Answered once, whichever way the dialog closes.
  auto answer = std::make_shared<std::function<void(std::optional<QString>)>>(std::move(done));
  // The exchange empties the shared callback before calling it, so the finished signal that
  // follows OK finds nothing left to call. An empty `done` is skipped as well.
  auto reply = [answer](std::optional<QString> text) {
    if (auto call = std::exchange(*answer, nullptr)) call(std::move(text));
  };
  // The text it was filled with, confirmed as it stands, is no edit.
  QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, field, reply, initialText] {
    // Replies before accept, because accept emits finished, whose nullopt would otherwise be the
    // answer. With the initial text "abc", OK on "abc" gives nullopt and OK on "abcd" gives
    // "abcd".
    reply(field->text() == initialText ? std::nullopt : std::optional(field->text()));
    dialog->accept();
  });
  // Enter in the field clicks OK, so both take the same path through `reply`.
  QObject::connect(field, &QLineEdit::returnPressed, ok, &QPushButton::click);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(dialog, &QDialog::finished, dialog, [reply] { reply(std::nullopt); });
  dialog->open();
  field->setFocus();
  return dialog;
}
