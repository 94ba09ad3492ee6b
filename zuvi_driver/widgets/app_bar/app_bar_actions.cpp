/*
 * Builds the theme, language and settings buttons and carries out what they do. Clicks change
 * shared state through AppTheme or AppLocale, or push a page; the theme button redraws its icon
 * through its listener on the theme holder instead of in the click handler. The settings page
 * comes from a factory kept in a function-local static, so setSettingsScreen has to run before
 * openSettings can show anything.
 */
#include "widgets/app_bar/app_bar_actions.hpp"

#include <QLocale>
#include <QMenu>
#include <QToolButton>
#include <array>

#include "l10n/app_locale.hpp"
#include "l10n/l10n_wrap.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/app_theme.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/app_bar/app_bar.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/navigation.hpp"

namespace app_bar_actions {
namespace {

struct Language {
  const char* name;  // in the language itself
  const char* code;
};
constexpr std::array<Language, 5> kLanguages = {{
    {"English", "en"},
    {"Español", "es"},
    {"Русский", "ru"},
    {"Tiếng Việt", "vi"},
    {"中文", "zh"},
}};

std::function<QWidget*()>& settingsScreen() {
  static std::function<QWidget*()> make;
  return make;
}

AppIcon themeIcon() {
  // Any value but 1 and 2 gets the automatic icon, which includes the 0 that nextThemeMode wraps
  // to.
  switch (AppSettings::darkMode) {
    case 1: return AppIcon::lightMode;
    case 2: return AppIcon::darkMode;
    default: return AppIcon::autoBrightness;
  }
}

IconButton* iconButton(const char* name, AppIcon icon, QWidget* parent) {
  auto* button = new IconButton(icon, ui::kAppBarIcon, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

// The theme button's icon follows the theme holder.
class ThemeButton final : public IconButton {
 public:
  explicit ThemeButton(QWidget* parent) : IconButton(themeIcon(), ui::kAppBarIcon, parent) {
    setObjectName(QStringLiteral("themeButton"));
    listener_ = AppTheme::theme().listen([this](const auto&) { refresh(); });
    connect(this, &QToolButton::clicked, this, &nextThemeMode);
  }
  // The listener's callback captures this, so it is cancelled before the button is gone.
  ~ThemeButton() override { listener_->cancel(); }

 private:
  void refresh() {
    setAppIcon(themeIcon());
    setProperty("themeMode", AppSettings::darkMode);
  }
  StateData<Theme>::Listener listener_;
};

}  // namespace

void addTo(AppBar* bar, QWidget* screen, std::function<void()> afterSettings) {
  for (QWidget* button : globalButtons(screen, std::move(afterSettings))) bar->addAction(button);
}

QList<QWidget*> globalButtons(QWidget* screen, std::function<void()> afterSettings) {
  // The buttons start without a parent; the caller has to put them into a layout or under a
  // parent, as addTo does through addAction.
  auto* theme = new ThemeButton(nullptr);
  auto* language = iconButton("languageButton", AppIcon::language, nullptr);
  QObject::connect(language, &QToolButton::clicked, language, [language] { showLanguageMenu(language); });
  auto* settings = iconButton("settingsButton", AppIcon::settings, nullptr);
  // With screen as the context object, the connection ends when the screen is destroyed.
  QObject::connect(settings, &QToolButton::clicked, screen,
                   [afterSettings = std::move(afterSettings)] { openSettings(afterSettings); });
  return {theme, language, settings};
}

// Steps 0, 1, 2 and back to 0, since (2 + 1) % 3 is 0.
void nextThemeMode() { AppTheme::setThemeMode((AppSettings::darkMode + 1) % 3); }

QMenu* showLanguageMenu(QWidget* button) {
  auto* menu = new QMenu(button);
  menu->setObjectName(QStringLiteral("languageMenu"));
  // The menu deletes itself once closed, so the returned pointer must not be kept beyond that.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const Language& language : kLanguages) {
    QAction* entry = menu->addAction(QString::fromUtf8(language.name));
    entry->setObjectName(QString::fromLatin1(language.code));
    const QLocale locale(QString::fromLatin1(language.code));
    QObject::connect(entry, &QAction::triggered, menu, [locale] { AppLocale::setLocate(locale); });
  }
  // Right below the button, flush with its right edge: the button stands at
  // the right end of the bar, so the menu opens towards the window's inside.
  menu->popup(button->mapToGlobal(QPoint(button->width() - menu->sizeHint().width(), button->height())));
  return menu;
}

void openSettings(std::function<void()> onReturn) {
  // Without an installed factory nothing is pushed and onReturn does not run.
  if (const auto& make = settingsScreen()) pushPage(make(), std::move(onReturn));
}

void setSettingsScreen(std::function<QWidget*()> make) { settingsScreen() = std::move(make); }

void nextDisplayMode() {
  switch (AppSettings::l10nMode) {
    case L10nMode::original: AppSettings::l10nMode = L10nMode::keyStr; break;
    case L10nMode::keyStr: AppSettings::l10nMode = L10nMode::custom; break;
    case L10nMode::custom: AppSettings::l10nMode = L10nMode::original; break;
  }
  // The locale itself is unchanged; the notify makes its listeners run again after the mode
  // switch.
  AppLocale::locale.notify();
}

void loadCustomTranslations(QWidget* screen) {
  AppL10n::loadCustomTranslations([] { AppLocale::locale.notify(); }, screen);
}

}  // namespace app_bar_actions
