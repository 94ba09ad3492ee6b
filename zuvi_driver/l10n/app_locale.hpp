#pragma once
// The language the user picked for the whole program. The application frame
// hands it to the localisation scope; notifying it makes every screen read
// its texts again (after a display-mode change or a custom translation load).
#include <QLocale>
#include <optional>

#include "services/state/state_data.hpp"

class AppLocale {
 public:
  // No value follows the system. Never stored.
  static StateData<QLocale> locale;
  static void setLocate(std::optional<QLocale> picked);
};
