#pragma once
// The label of a device key: what its binding on one function layer does, in
// the current language, lines separated by "\n". The key page, the
// advanced-key page and the device test page label their drawn keys with it.
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

#include "l10n/l10n_wrap.hpp"

namespace zuvi::api::zuvi_device::structures {
class KeyData;
}

class KeyNames {
 public:
  // `profileCount` is the current device's (DeviceConfiguration), nothing
  // when not known; `scriptNames` the display names of the device's script
  // slots (a name may be an argument spec: its part after the last "~"
  // shows). Never fails: an unknown binding is named "Unknown key binding "
  // and its mode in hex.
  static QString buildKeyName(const AppL10n& l10n, const zuvi::api::zuvi_device::structures::KeyData& data,
                              std::optional<int> profileCount, const QStringList& scriptNames = {});

  // One label per binding, in order.
  static QStringList buildKeyNames(const AppL10n& l10n,
                                   std::span<const zuvi::api::zuvi_device::structures::KeyData> data,
                                   std::optional<int> profileCount, const QStringList& scriptNames = {});
};
