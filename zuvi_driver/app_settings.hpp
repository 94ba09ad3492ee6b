#pragma once
// Process-wide application settings, read directly by every screen. Touched on
// the UI thread only.
#include "l10n/l10n_mode.hpp"

class AppSettings {
 public:
  // The display mode of every text: original at each start, never stored.
  static inline L10nMode l10nMode = L10nMode::original;
};
