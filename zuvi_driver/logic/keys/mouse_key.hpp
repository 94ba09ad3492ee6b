#pragma once
// The mouse-button bits of key mode 2's button byte and their names.
#include <QList>
#include <QString>

#include "l10n/l10n_wrap.hpp"

class MouseKey {
 public:
  // 1, 2, 4, 8, 16, 32, 64.
  static const QList<int>& keys();
  // The bit's name; `button`, a space and the value for any other value.
  static QString keyName(const AppL10n& l10n, int bit);
};
