#include "widgets/key_options/keyboard_keys.hpp"

#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <utility>

#include "logic/keys/qwerty.hpp"
#include "logic/keys/selected_os_key_layout.hpp"
#include "services/log/log.hpp"
#include "widgets/common/chooser_field.hpp"
#include "widgets/key_options/keyboard_keys_dialog.hpp"

namespace {

constexpr QChar kModifierByte = QLatin1Char('m');
constexpr QChar kKeyByte = QLatin1Char('g');
// The HID modifier byte has a bit for each of eight modifier keys; the dialog
// lets four of them be picked at once.
constexpr int kMostModifiers = 4;

// The editor whose dialog the key page opens on a double click.
QPointer<KeyboardKeyOptions>& latestEditor() {
  static QPointer<KeyboardKeyOptions> editor;
  return editor;
}

// The rows of the present layout that `valueBytes` names, position by
// position; nothing when there are fewer bytes than the type has characters.
QList<KeyLayout> rowsOf(const QString& argType, const std::vector<int>& valueBytes) {
  QList<KeyLayout> rows;
  if (valueBytes.size() < std::size_t(argType.size())) return rows;
  for (qsizetype k = 0; k < argType.size(); ++k) {
    const int byte = valueBytes[std::size_t(k)];
    if (argType[k] == kKeyByte) {
      const std::array<int, 1> usage{byte};
      const QList<KeyLayout> key = SelectedOsKeyLayout::getStandardKey(usage);
      if (key.isEmpty()) logDebug(QStringLiteral("Standard key not found: %1").arg(byte));
      rows += key;
    } else if (argType[k] == kModifierByte) {
      rows += SelectedOsKeyLayout::getModifierKey(byte);
    }
  }
  return rows;
}

// The bytes of `rows` (modifiers first): each "g" the next key's usage, or 0
// when no key is left; each "m" all the modifier bits.
std::vector<int> bytesOf(const QString& argType, const QList<KeyLayout>& rows) {
  int modifiers = 0;
  QList<int> keys;
  for (const KeyLayout& row : rows) {
    if (row.mode == Qwerty::kModifierRow) modifiers |= int(row.value);
    if (row.mode == Qwerty::kKeyRow) keys.append(int(row.value));
  }
  std::vector<int> bytes;
  for (QChar kind : argType) {
    if (kind == kKeyByte) {
      bytes.push_back(keys.isEmpty() ? 0 : keys.takeFirst());
    } else if (kind == kModifierByte) {
      bytes.push_back(modifiers);
    }
  }
  return bytes;
}

}  // namespace

KeyboardKeyOptions::KeyboardKeyOptions(const QString& label, QString argType, std::vector<int> valueBytes,
                                       OnChanged onChanged, QWidget* parent)
    : QWidget(parent),
      label_(label),
      argType_(std::move(argType)),
      onChanged_(std::move(onChanged)),
      selected_(rowsOf(argType_, valueBytes)),
      limits_{{Qwerty::kKeyRow, {0, int(argType_.count(kKeyByte))}},
              {Qwerty::kModifierRow, {0, argType_.contains(kModifierByte) ? kMostModifiers : 0}}},
      field_(nullptr) {
  auto* chooser = new ChooserField(label_, AppIcon::keyboard, [this] { openDialog(); });
  field_ = chooser->lineEdit();
  field_->setObjectName(QStringLiteral("keyboardKeysField"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(chooser);
  setFocusProxy(chooser);
  showSelected();
  latestEditor() = this;
}

bool KeyboardKeyOptions::openKeyboardDialog() {
  // The pointer lets go of its editor by itself when the editor is deleted.
  KeyboardKeyOptions* editor = latestEditor();
  if (!editor) return false;
  editor->openDialog();
  return true;
}

QString KeyboardKeyOptions::text() const { return field_->text(); }

void KeyboardKeyOptions::openDialog() {
  const QPointer<KeyboardKeyOptions> self(this);
  auto* dialog = new KeyboardKeysDialog(
      label_, selected_, limits_,
      [self](const QList<KeyLayout>& rows) {
        if (self) self->pick(rows);
      },
      [self] {
        if (self) self->renameModifiers();
      },
      this);
  connect(dialog, &QDialog::finished, field_, [field = field_] { field->clearFocus(); });
  dialog->open();
}

void KeyboardKeyOptions::pick(QList<KeyLayout> rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const KeyLayout& a, const KeyLayout& b) {
    return a.mode == Qwerty::kModifierRow && b.mode != Qwerty::kModifierRow;
  });
  // The keys shown, confirmed as they stand, are no edit.
  if (bytesOf(argType_, rows) == bytesOf(argType_, selected_)) return;
  selected_ = std::move(rows);
  showSelected();
  if (onChanged_) onChanged_(bytesOf(argType_, selected_));
}

void KeyboardKeyOptions::renameModifiers() {
  for (KeyLayout& row : selected_) {
    if (row.mode != Qwerty::kModifierRow) continue;
    const QList<KeyLayout> renamed = SelectedOsKeyLayout::getModifierKey(int(row.value));
    if (!renamed.isEmpty()) row = renamed.front();
  }
  showSelected();
}

void KeyboardKeyOptions::showSelected() {
  QStringList names;
  for (const KeyLayout& row : selected_) names.append(QString(row.label).remove(QLatin1Char('\n')));
  const QString text = names.join(QLatin1Char('+'));
  field_->setText(text);
  field_->setToolTip(text);
}
