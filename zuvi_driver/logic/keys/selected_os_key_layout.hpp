#pragma once
// The PC keyboard layout the user chose in the standard-key dialog, for the
// rest of the run (never stored), and the look-ups that name keyboard
// bindings by its key labels. UI thread only.
#include <QList>
#include <QString>
#include <span>

#include "logic/keys/key_layout.hpp"

class SelectedOsKeyLayout {
 public:
  static constexpr int kWindows = 0;
  static constexpr int kLinuxMac = 1;

  // Qwerty::standard(), then the variant's modifiers, then its added keys.
  // The Windows layout until select() is called.
  static const QList<KeyLayout>& keyLayouts();
  // kWindows or kLinuxMac: the variant keyLayouts() holds.
  static int osIndex();
  // Switches both together: kLinuxMac selects the Linux/Mac layout, any other
  // value the Windows one.
  static void select(int osIndex);

  // The modifier rows whose bit is set in `bits`, in bit order.
  static QList<KeyLayout> getModifierKey(int bits);
  // For each usage in order, the first key row carrying it; usages without a
  // row add nothing.
  static QList<KeyLayout> getStandardKey(std::span<const int> usages);
  // The labels of both, modifiers first, joined with "+".
  static QString getKeyNames(int bits, std::span<const int> usages);
};
