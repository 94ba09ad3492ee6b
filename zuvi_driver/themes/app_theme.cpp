/*
 * Keeps one shared theme and replaces it whenever the mode or the seed colour is set, picking dark
 * or light by the flag that setting the mode updates.
 */
#include "themes/app_theme.hpp"

#include <QGuiApplication>
#include <QPalette>

#include "services/settings/app_settings.hpp"

StateData<Theme>& AppTheme::theme() {
  static StateData<Theme> holder(platformIsDark() ? Themes::darkMode() : Themes::lightMode());
  return holder;
}

bool AppTheme::platformIsDark() {
  // The application palette is the platform's: the frame themes only itself.
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void AppTheme::setThemeMode(int mode) {
  if (mode != 1 && mode != 2) mode = 0;
  AppSettings::setDarkMode(mode);
  isDarkTheme = mode == 2 || (mode == 0 && platformIsDark());
  theme().set(isDarkTheme ? Themes::darkMode() : Themes::lightMode());
}

void AppTheme::setThemeColor(const QColor& color) {
  // Assigned before the rebuild, because lightMode() and darkMode() read the seed when called.
  Themes::primaryColor = color;
  theme().set(isDarkTheme ? Themes::darkMode() : Themes::lightMode());
}
