#pragma once
// The option editor of a binding's arguments that name keyboard keys: a
// modifier byte, one key (its HID usage) or a group of them, typed by one
// character per byte: "m" a modifier byte, "g" a key. It shows the keys'
// names, joined by "+", in a read-only field; a click on the field opens the
// dialog with a drawn PC keyboard of the chosen OS layout, where the user
// picks the modifiers and keys.
//
// The key page opens the dialog of the editor built last when a drawn device
// key is double-clicked (openKeyboardDialog).
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "logic/keys/key_layout.hpp"
#include "widgets/keyboard/keyboard_selection.hpp"

class QLineEdit;

class KeyboardKeyOptions : public QWidget {
 public:
  // Receives the new bytes, one per character of the argument type.
  using OnChanged = std::function<void(const std::vector<int>& valueBytes)>;

  // `label` names the field and titles the dialog; `valueBytes` holds one
  // byte per character of `argType` (fewer show no key).
  KeyboardKeyOptions(const QString& label, QString argType, std::vector<int> valueBytes, OnChanged onChanged,
                     QWidget* parent = nullptr);

  // Opens the dialog of the editor built last while it lives; false, and
  // forgets it, once it is gone.
  static bool openKeyboardDialog();

  // The names of the keys shown, without their line breaks, joined by "+".
  QString text() const;

 private:
  void openDialog();
  // OK in the dialog: the picked rows become the keys shown and, where they
  // differ from those shown before, are written.
  void pick(QList<KeyLayout> rows);
  // After the OS layout changed: the modifiers shown become those of the new
  // layout.
  void renameModifiers();
  void showSelected();

  QString label_;
  QString argType_;
  OnChanged onChanged_;
  QList<KeyLayout> selected_;
  SelectionLimits limits_;
  QLineEdit* field_;
};
