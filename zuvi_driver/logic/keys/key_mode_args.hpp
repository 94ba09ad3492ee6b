#pragma once
// The argument specs of key modes in the current language, and the modes a
// device offers.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "l10n/l10n_wrap.hpp"

class KeyMode2Args {
 public:
  // Mode 63's option values from here on select profile value − 240.
  static constexpr int kFirstProfileOption = 240;

  // The localised spec of a key mode (script modes use entry 64), or the
  // empty text for a mode without an entry. `profileCount` (the current
  // device's; 1 when not known) gives mode 63 its profile choices 240 + i,
  // "Profile i + 1".
  static QString getArgs(const AppL10n& l10n, int mode, std::optional<int> profileCount);

  // (mode, localised spec) of every offered mode, in table order: all of
  // them when the device's API list holds 26, else modes 0 to 15.
  static QList<std::pair<int, QString>> getAllArgs(const AppL10n& l10n,
                                                   std::span<const std::uint8_t> apiList,
                                                   std::optional<int> profileCount);
};
