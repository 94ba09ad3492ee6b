/*
 * Builds three window dialogs that hand their result to a callback instead of blocking. The edit
 * dialog lays its fields out in a scroll area, filters them while the user types, and on Save
 * reads them and has device_edit::checkFields judge them. A refusal keeps it open with the error
 * texts filled in; otherwise the callback gets the typed fields and the dialog closes. Any other
 * way of finishing answers with nothing. The two confirmations only supply names and texts to
 * showConfirmation, which gets the callback.
 */
#include "pages/configuration_frame/device_edit_dialogs.hpp"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

#include "l10n/l10n_wrap.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/confirm_dialog.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/common/outlined_field.hpp"
#include "widgets/common/small_text.hpp"

namespace {

constexpr int kDialogWidth = 400;

// A row of text buttons at the right end; the buttons in the order given.
void addActions(QVBoxLayout* column, std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* button : buttons) row->addWidget(button);
  column->addLayout(row);
}

// A field with its label above the outline's edge and its error line below.
struct LabelledField {
  // All three stay null when the field was not built, as for VID and PID without showIds, so edit
  // has to be tested before use.
  QLineEdit* edit = nullptr;
  OutlinedField* outline = nullptr;
  QLabel* error = nullptr;
};

// The name serves twice: "vid" names the input, and "vidError" is what the error line is made
// with. The starting text goes in before the filters are installed.
LabelledField addField(QVBoxLayout* column, const char* name, const QString& label, const QString& text,
                       std::vector<TextInputFilter> filters = {}) {
  auto* edit = new QLineEdit(text);
  edit->setObjectName(QString::fromLatin1(name));
  if (!filters.empty()) installFilters(edit, std::move(filters));
  auto* outline = new OutlinedField(label, edit);
  column->addWidget(outline);
  QLabel* error = errorLine(QString::fromLatin1(name) + QStringLiteral("Error"));
  column->addWidget(error);
  return {edit, outline, error};
}

void showError(const LabelledField& field, const QString& text) { showFieldError(field.outline, field.error, text); }

}  // namespace

QDialog* showDeviceEditDialog(QWidget* parent, const DeviceEditFields& initial, std::uint64_t nameBytes,
                              bool showIds, std::function<void(std::optional<DeviceEditFields>)> done) {
  auto* dialog = new QDialog;
  prepareDialog(dialog, parent);
  dialog->setObjectName(QStringLiteral("deviceEditDialog"));
  QVBoxLayout* outer = dialogColumn(dialog, QStringLiteral("Edit device name"), kDialogWidth);

  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* fields = new QWidget;
  auto* column = new QVBoxLayout(fields);
  column->setContentsMargins(0, ui::kSpaceXs, 0, 0);
  column->setSpacing(ui::kSpaceXs);
  scroll->setWidget(fields);
  outer->addWidget(scroll);

  const LabelledField name =
      addField(column, "name", QStringLiteral("Device name"), initial.name, {device_edit::deviceNameFilter(nameBytes)});
  // Both stay unbuilt without showIds. The lambdas below capture them by value in either case.
  LabelledField vid, pid;
  if (showIds) {
    vid = addField(column, "vid", QStringLiteral("VID (hex or dec)"), initial.vid, {device_edit::usbIdFilter()});
    pid = addField(column, "pid", QStringLiteral("PID (hex or dec)"), initial.pid, {device_edit::usbIdFilter()});
    // The name field's Enter moves on to the next field.
    QObject::connect(name.edit, &QLineEdit::returnPressed, vid.edit, [edit = vid.edit] { edit->setFocus(); });
  }
  // Measured after the last addField, so the id fields count when they are there. Measured
  // earlier, the scroll area could be squeezed until fields are hidden.
  scroll->setMinimumHeight(fields->sizeHint().height() + 3 * ui::kSpaceL);

  auto* cancel = makeButton(QStringLiteral("Cancel"), ButtonVariant::text);
  cancel->setObjectName(QStringLiteral("cancel"));
  auto* save = makeButton(QStringLiteral("Save"), ButtonVariant::text);
  save->setObjectName(QStringLiteral("save"));
  addActions(outer, {cancel, save});

  // Shared by the Save and finished handlers, so that whichever comes first takes the callback and
  // leaves null for the other.
  auto answer = std::make_shared<std::function<void(std::optional<DeviceEditFields>)>>(std::move(done));
  // A field that was not built reads as an empty string; checkFields and the caller need showIds
  // to tell that from a field left blank.
  const auto read = [name, vid, pid] {
    return DeviceEditFields{name.edit->text(), vid.edit ? vid.edit->text() : QString(),
                            pid.edit ? pid.edit->text() : QString()};
  };
  // With the dialog as context object the connection ends with it, so the captured field pointers
  // are not used after the dialog is gone.
  QObject::connect(save, &QPushButton::clicked, dialog, [dialog, answer, read, name, vid, pid, showIds] {
    const DeviceEditFields typed = read();
    // The filters alone are not enough: "0x" passes while typing because it reads as 0, and is
    // refused here as an id that cannot be written.
    const auto errors = device_edit::checkFields(typed.name, showIds, typed.vid, typed.pid, AppL10n::of());
    // Fields without a fault are passed on too, with an empty text, so that a refusal from an
    // earlier Save does not stay under a field since put right.
    showError(name, errors.name);
    if (showIds) {
      showError(vid, errors.vid);
      showError(pid, errors.pid);
    }
    if (errors.any()) return;
    // Taking the callback out before accept() matters: accept() emits finished, whose handler
    // would otherwise answer a second time with nothing. The callback runs while the dialog still
    // exists and must not delete it, because accept() follows.
    if (auto call = std::exchange(*answer, nullptr)) call(typed);
    dialog->accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  // Reached by Cancel and Escape through reject(), and also after Save, where the callback is
  // already taken and nothing happens.
  QObject::connect(dialog, &QDialog::finished, dialog, [answer] {
    if (auto call = std::exchange(*answer, nullptr)) call(std::nullopt);
  });
  dialog->open();
  name.edit->setFocus();
  return dialog;
}

QDialog* showUsbIdConfirmDialog(QWidget* parent, quint16 vid, quint16 pid, std::function<void(bool)> done) {
  return showConfirmation(
      parent,
      {.name = "usbIdConfirmDialog",
       .title = QStringLiteral("Change USB ids"),
       .text = QStringLiteral("Write VID %1 and PID %2 to the device? The device takes them after it has "
                              "saved its settings and reconnected; the device filter must then admit them.")
                   .arg(device_edit::usbIdText(vid), device_edit::usbIdText(pid))},
      std::move(done));
}

QDialog* showLeaveDialog(QWidget* parent, std::function<void(bool)> done) {
  const AppL10n l10n = AppL10n::of();
  return showConfirmation(
      parent, {.name = "leaveDialog", .title = l10n.has_unsaved_changes(), .text = l10n.exit_app_tip()},
      std::move(done));
}
