#pragma once
// The device's media-key numbers (argument of key mode 3) and their names.
#include <QList>
#include <QString>
#include <utility>

#include "l10n/l10n_wrap.hpp"

class MediaKey {
 public:
  // 1 to 30, ascending.
  static const QList<int>& keys();
  // The number's name; "Media " and the number for one outside 1..30.
  static QString keyName(const AppL10n& l10n, int number);
  // (number, name) for every number of keys(), in order.
  static QList<std::pair<int, QString>> getAllKeys(const AppL10n& l10n);
};
