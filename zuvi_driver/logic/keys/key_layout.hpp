#pragma once
// KeyLayout: one key that the program draws or offers - a key of the drawn
// device keyboard, a palette row that can be bound to a key, a key of the
// drawn PC keyboard or a gamepad input - and the process-wide tables of palette
// rows and gamepad inputs.
//
// A plain value: the tables hand out const references to rows that never
// change after they are built (on first use, UI thread); a user that shows a
// row differently works on its own copy.
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

// Defined with the drawn keyboard: a key's own colours and borders, and what
// it paints above a key's label (binding marks, icons).
class KeyboardKeyStyle;
class KeyOverlay;

namespace zuvi::api::zuvi_device::structures {
class KeyData;
}

struct KeyLayout {
  // What the key stands for: a device key's index, a palette row's packed key
  // value (key_value_bytes.hpp), a PC key's HID usage or modifier bit, a
  // gamepad input slot.
  std::int64_t value = 0;
  // Outline: 0 all corners rounded by `fillet`; 1 left, 2 right, 3 top,
  // 4 bottom corners only; other values all corners by 0.179 × the shorter
  // side.
  std::int64_t keyClass = 0;
  QPointF center;  // in the layout units of the row's source
  QSizeF size;
  double fillet = 0;
  bool selectable = true;
  QString label;  // "\n" breaks lines
  std::optional<QString> tooltip;  // the label serves when absent
  // A palette row's device key mode; an LED's class; a PC-keyboard row's kind
  // (1 key, 2 modifier); 240 for a gamepad input.
  std::int64_t mode = 0;
  bool pressed = false;
  bool hovered = false;
  QList<std::shared_ptr<const KeyOverlay>> overlays;
  std::shared_ptr<const KeyboardKeyStyle> style;  // the keyboard's default when absent

  bool operator==(const KeyLayout&) const = default;

  // A 56 × 56 palette-sized row at (0, 0) with the given label, mode and value.
  static KeyLayout paletteKey(QString label, std::int64_t mode, std::int64_t value);

  // --- Palette tables (mode 0 rows carry the HID usage in byte 1) ---
  static const QList<KeyLayout>& basic();      // letters, digits, punctuation, empty
  static const QList<KeyLayout>& system();     // control, modifier, F, navigation, keypad keys
  static const QList<KeyLayout>& extension();  // media keys, then mouse buttons
  static const QList<KeyLayout>& gamepad();    // key to joystick axis (mode 59)
  static const QList<KeyLayout>& special();    // composite modes 6, 4, 10, 9
  // The rows that can name a binding of a mode, for modes 0, 2, 3, 4, 6, 9,
  // 10 and 59.
  static const std::map<int, QList<KeyLayout>>& mode2KeyLayouts();

  // --- Between palette rows and device bindings ---
  // The palette row that names the binding, or nothing: script, toggle-layer
  // and switch-layer bindings get a new row; other bindings the first table
  // row of their mode with their packed value (modes 4, 6, 9, 10: whatever
  // the value).
  static std::optional<KeyLayout> devKeyData2KeyLayout(const zuvi::api::zuvi_device::structures::KeyData& data);
  // Writes the row's mode and packed value into the binding (in memory); the
  // reserved bytes stay.
  static void keyLayout2DevKeyData(const KeyLayout& layout,
                                   const zuvi::api::zuvi_device::structures::KeyData& data);

  // --- Gamepad inputs: 36 rows per controller type, row i for map slot i ---
  static const QList<KeyLayout>& xboxGamepadCfgKeys();
  static const QList<KeyLayout>& classicGamepadCfgKeys();
  static const QList<KeyLayout>& gamepadCfgKeys(bool classic);
  // The rows with a named input, in slot order.
  static QList<KeyLayout> gamepadCfgPaletteKeys(bool classic);
  // A slot without a named input on its controller type: mode 240 and a
  // label starting "GP ".
  static bool isPlaceholderGamepadCfgKey(const KeyLayout& row);
  // The named input of a slot, or nothing (slot outside 0..35 or unnamed).
  static std::optional<QString> gamepadCfgLabelForIndex(int slot, bool classic);
  // The icon asset ("assets/icons/....png") of an Xbox input label, or
  // nothing.
  static std::optional<QString> xboxIconAssetForLabel(QStringView label);
};
