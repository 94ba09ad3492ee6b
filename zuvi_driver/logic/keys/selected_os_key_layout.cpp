/*
 * Keeps one process-wide layout, the Windows or the Linux/Mac variant, and answers look-ups by
 * scanning its rows. Choosing a variant replaces the index and the row list together, so later
 * look-ups and labels follow the new choice.
 */
#include "logic/keys/selected_os_key_layout.hpp"

#include <QStringList>

#include "logic/keys/qwerty.hpp"

namespace {

struct Selection {
  int osIndex = SelectedOsKeyLayout::kWindows;
  QList<KeyLayout> layout;
};

QList<KeyLayout> layoutOf(int osIndex) {
  return osIndex == SelectedOsKeyLayout::kLinuxMac
             ? Qwerty::standard() + Qwerty::macModifier() + Qwerty::macAdded()
             : Qwerty::standard() + Qwerty::winModifier() + Qwerty::winAdded();
}

// The state is created on the first call, with the Windows layout, and later calls share it.
Selection& selection() {
  static Selection current{SelectedOsKeyLayout::kWindows, layoutOf(SelectedOsKeyLayout::kWindows)};
  return current;
}

}  // namespace

const QList<KeyLayout>& SelectedOsKeyLayout::keyLayouts() { return selection().layout; }

int SelectedOsKeyLayout::osIndex() { return selection().osIndex; }

void SelectedOsKeyLayout::select(int osIndex) {
  const int variant = osIndex == kLinuxMac ? kLinuxMac : kWindows;
  // References from keyLayouts() point to this same list: after the assignment they show the new
  // rows, and iterators taken before must not be used.
  selection() = {variant, layoutOf(variant)};
}

QList<KeyLayout> SelectedOsKeyLayout::getModifierKey(int bits) {
  QList<KeyLayout> rows;
  for (const KeyLayout& key : keyLayouts())
    if (key.mode == Qwerty::kModifierRow && (key.value & bits) != 0) rows.append(key);
  return rows;
}

QList<KeyLayout> SelectedOsKeyLayout::getStandardKey(std::span<const int> usages) {
  QList<KeyLayout> rows;
  const QList<KeyLayout>& layout = keyLayouts();
  for (int usage : usages) {
    for (const KeyLayout& key : layout) {
      if (key.mode == Qwerty::kKeyRow && key.value == usage) {
        rows.append(key);
        // Stops at the first match, so a usage that several rows carry adds one row, while a usage
        // passed twice adds its row twice.
        break;
      }
    }
  }
  return rows;
}

QString SelectedOsKeyLayout::getKeyNames(int bits, std::span<const int> usages) {
  QStringList labels;
  for (const KeyLayout& key : getModifierKey(bits)) labels.append(key.label);
  for (const KeyLayout& key : getStandardKey(usages)) labels.append(key.label);
  return labels.join(QLatin1Char('+'));
}
