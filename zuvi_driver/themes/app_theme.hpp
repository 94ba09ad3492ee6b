#pragma once
// The theme in force for the whole program, and how it follows the stored
// mode, the seed colour and the platform. Every screen that draws with the
// scheme's colours listens to `theme()`; the application frame applies it to
// its window.
#include <QColor>

#include "services/state/state_data.hpp"
#include "themes/themes.hpp"

class AppTheme {
 public:
  // Made on first use, dark when the platform is dark then.
  static StateData<Theme>& theme();
  static inline bool isDarkTheme = false;

  // 0 follow the platform, 1 light, 2 dark (anything else counts as 0).
  // Stores the mode and sets the theme, also when it does not change.
  static void setThemeMode(int mode);
  // New seed colour, theme rebuilt; not stored here.
  static void setThemeColor(const QColor& color);

  // Whether the platform shows a dark theme at the moment.
  static bool platformIsDark();
};
