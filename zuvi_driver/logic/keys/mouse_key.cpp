/*
 * Names single-bit mouse-button values: the lowest three have texts of their own, and 8 to 64
 * share the button text, numbered 4 to 7.
 */
#include "logic/keys/mouse_key.hpp"

const QList<int>& MouseKey::keys() {
  static const QList<int> bits{1, 2, 4, 8, 16, 32, 64};
  return bits;
}

QString MouseKey::keyName(const AppL10n& l10n, int bit) {
  switch (bit) {
    case 1: return l10n.left_btn();
    case 2: return l10n.right_btn();
    case 4: return l10n.middle_btn();
    case 8: return l10n.button() + QStringLiteral(" 4");
    case 16: return l10n.button() + QStringLiteral(" 5");
    case 32: return l10n.button() + QStringLiteral(" 6");
    case 64: return l10n.button() + QStringLiteral(" 7");
    // A combined value such as 3 also lands here.
    default: return l10n.button() + QLatin1Char(' ') + QString::number(bit);
  }
}
