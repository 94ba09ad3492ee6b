#pragma once
// The drawn full-size PC keyboard (ANSI) of the standard-key dialog, in
// hundredths of a millimetre (a standard key 1800 × 1800, key pitch 1905),
// with its modifier keys in a Windows and a Linux/Mac variant, and the keys
// that are not drawn.
//
// Rows: `mode` 1 for a key (`value` its HID keyboard usage), 2 for a
// modifier (`value` its bit of the HID modifier byte).
#include <QList>

#include "logic/keys/key_layout.hpp"

class Qwerty {
 public:
  static constexpr int kKeyRow = 1;
  static constexpr int kModifierRow = 2;

  // The 96 drawn keys other than the modifiers.
  static const QList<KeyLayout>& standard();
  // The 8 drawn modifiers in bit order; the Linux/Mac variant swaps the places
  // of alt/option and GUI/command on each side.
  static const QList<KeyLayout>& winModifier();
  static const QList<KeyLayout>& macModifier();
  // Keys offered as buttons under the drawn keyboard (centre and size 0).
  static const QList<KeyLayout>& winAdded();
  static const QList<KeyLayout>& macAdded();
};
