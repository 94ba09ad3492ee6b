/*
 * Shows a key index in a field and lets the user replace it in a dialog with a drawn keyboard. The
 * dialog's keys are built from the key table on each opening, and those matching the current index
 * start out selected. A pick closes the dialog, then goes through setKey() to onPicked_. setKey()
 * by itself reports nothing, so an owner can use it to bring the field up to date.
 */
#include "pages/lcd_screen/device_key_field.hpp"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <exception>

#include "device_context/device_configuration.hpp"
#include "l10n/l10n_wrap.hpp"
#include "services/log/log.hpp"
#include "widgets/common/chooser_field.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/keyboard/key_layouts_builder.hpp"
#include "widgets/keyboard/keyboard.hpp"

namespace {

constexpr std::int64_t kDeviceKeyMode = 0;
constexpr int kDialogWidth = 560;

}  // namespace

DeviceKeyField::DeviceKeyField(const QString& label, DeviceConfiguration& config, const std::vector<KeyInfo>& keys,
                               int key, std::function<void(int)> onPicked, QWidget* parent)
    : QWidget(parent), config_(config), keys_(keys), key_(key), onPicked_(std::move(onPicked)) {
  auto* chooser = new ChooserField(label, AppIcon::keyboard, [this] { openDialog(); });
  field_ = chooser->lineEdit();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(chooser);
  setFocusProxy(chooser);
  setKey(key);
}

void DeviceKeyField::setKey(int key) {
  key_ = key;
  field_->setText(QString::number(key));
}

void DeviceKeyField::openDialog() {
  auto* dialog = new QDialog;
  prepareDialog(dialog, this);
  dialog->setObjectName(QStringLiteral("deviceKeyDialog"));
  QVBoxLayout* column = dialogColumn(dialog, AppL10n::of().selecte_key(), kDialogWidth);
  // finished is emitted for a pick and a cancel alike. With field_ as the context object, the
  // connection goes away if the line edit is destroyed first.
  connect(dialog, &QDialog::finished, field_, [field = field_] { field->clearFocus(); });

  // Drawn anew for each dialog: a keyboard turns the keys it is given.
  KeyHolders keys;
  try {
    // If the layout cannot be built, keys stays empty and the dialog still opens, without keys but
    // with its cancel button.
    keys = holdKeys(KeyLayoutsBuilder::fromKeyInfos(keys_));
  } catch (const std::exception& error) {
    logWarning(QStringLiteral("LCD element key: %1").arg(QString::fromUtf8(error.what())));
  }
  // The selection holds the same key holders as the keyboard's list; it stays empty when no key
  // has the current index.
  auto selected = std::make_shared<KeyHolders>();
  for (const KeyHolder& key : keys)
    if (key->value() && key->value()->value == key_) selected->push_back(key);
  KeyboardOptions options;
  options.selectionLimit = {{kDeviceKeyMode, SelectionLimit{1, 1}}};
  options.needCtrlToMultiSelect = true;
  options.enableDeviceKeyFeedback = true;
  // The keyboard gets a pointer into the configuration, which therefore has to outlive the open
  // dialog.
  options.deviceKeys = &config_.keyStatus;
  options.rotation = config_.keyboardRotation();
  const QPointer<DeviceKeyField> self(this);
  options.onKeySelected = [self, dialog](const KeyHolders& chosen) {
    if (chosen.empty() || !chosen.front()->value()) return;
    const int key = int(chosen.front()->value()->value);
    // Closing comes first, so picking the current key also ends the dialog, and the field has
    // given up the focus before onPicked_ runs.
    dialog->accept();
    // The key shown, chosen again, is no edit.
    if (!self || key == self->key_) return;
    self->setKey(key);
    self->onPicked_(key);
  };
  auto* keyboard = new Keyboard(keys, selected, std::move(options));
  keyboard->setObjectName(QStringLiteral("deviceKeyboard"));
  column->addWidget(keyboard, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = makeButton(AppL10n::of().cancel(), ButtonVariant::text);
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  buttons->addWidget(cancel);
  column->addLayout(buttons);
  // open() returns at once, so the field may be gone when a key is picked; the callback tests self
  // for that reason.
  dialog->open();
}
