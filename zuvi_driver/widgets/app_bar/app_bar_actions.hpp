#pragma once
// The global controls of the start screen and the configuration frame: the
// theme, language and settings buttons of the app bar and, in translator
// mode, the buttons that switch the text display mode and load a custom
// translation file. Both screens share these handlers; they differ only in
// what happens when the user comes back from the settings screen.
#include <QList>
#include <functional>

class AppBar;
class QMenu;
class QWidget;

namespace app_bar_actions {

// Adds the theme, language and settings buttons to `bar`. `screen` is the
// screen they stand on; `afterSettings` runs when the settings screen opened
// from here is closed again.
void addTo(AppBar* bar, QWidget* screen, std::function<void()> afterSettings);
// The same three buttons, in that order, for a bar of another kind.
QList<QWidget*> globalButtons(QWidget* screen, std::function<void()> afterSettings);

// Theme: follow the system, light, dark, follow the system ...
void nextThemeMode();
// The menu of the five languages, each by its own name, opened under
// `button` (the language button); a choice sets the language, dismissing it
// changes nothing.
QMenu* showLanguageMenu(QWidget* button);
// Pushes the settings screen; `onReturn` runs once it is popped.
void openSettings(std::function<void()> onReturn);
// How the settings screen is made: the application installs it at start.
void setSettingsScreen(std::function<QWidget*()> make);
// Translator mode: the next text display mode (original, key, custom ...),
// every screen reads its texts again. Not stored.
void nextDisplayMode();
// Translator mode: lets the user pick a custom translation file; every
// screen reads its texts again after each load of it.
void loadCustomTranslations(QWidget* screen);

}  // namespace app_bar_actions
