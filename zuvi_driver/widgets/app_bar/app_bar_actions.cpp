#include "widgets/app_bar/app_bar_actions.hpp"

#include <QLocale>
#include <QMenu>
#include <QToolButton>
#include <array>

#include "app_settings.hpp"
#include "l10n/l10n_wrap.hpp"
#include "themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/app_bar/app_bar.hpp"
#include "widgets/common/icons.hpp"
#include "widgets/common/navigation.hpp"
#include "widgets/settings/app_settings_page.hpp"
#include "zuvi_driver_app.hpp"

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

constexpr QPoint kLanguageMenuAt(100, 40);

AppIcon themeIcon() {
  switch (AppSettings::darkMode) {
    case 1: return AppIcon::lightMode;
    case 2: return AppIcon::darkMode;
    default: return AppIcon::autoBrightness;
  }
}

QToolButton* iconButton(const char* name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIconSize(QSize(ui::kAppBarIcon, ui::kAppBarIcon));
  button->setFixedSize(ui::kAppBarIcon + 16, ui::kAppBarIcon + 16);
  return button;
}

// The theme button's icon follows the theme holder.
class ThemeButton final : public QToolButton {
 public:
  explicit ThemeButton(QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("themeButton"));
    setIconSize(QSize(ui::kAppBarIcon, ui::kAppBarIcon));
    setFixedSize(ui::kAppBarIcon + 16, ui::kAppBarIcon + 16);
    listener_ = ZuviDriverApp::theme().listen([this](const auto&) { refresh(); });
    connect(this, &QToolButton::clicked, this, &nextThemeMode);
  }
  ~ThemeButton() override { listener_->cancel(); }

 private:
  void refresh() {
    setIcon(appIcon(themeIcon(), Themes::active().colors.onSurfaceVariant));
    setProperty("themeMode", AppSettings::darkMode);
  }
  StateData<Theme>::Listener listener_;
};

}  // namespace

void addTo(AppBar* bar, QWidget* screen, std::function<void()> afterSettings) {
  const QColor iconColor = Themes::active().colors.onSurfaceVariant;
  bar->addAction(new ThemeButton(bar));
  auto* language = iconButton("languageButton", bar);
  language->setIcon(appIcon(AppIcon::language, iconColor));
  QObject::connect(language, &QToolButton::clicked, screen, [screen] { showLanguageMenu(screen); });
  bar->addAction(language);
  auto* settings = iconButton("settingsButton", bar);
  settings->setIcon(appIcon(AppIcon::settings, iconColor));
  QObject::connect(settings, &QToolButton::clicked, screen,
                   [afterSettings = std::move(afterSettings)] { openSettings(afterSettings); });
  bar->addAction(settings);
}

void nextThemeMode() { ZuviDriverApp::setThemeMode((AppSettings::darkMode + 1) % 3); }

QMenu* showLanguageMenu(QWidget* screen) {
  auto* menu = new QMenu(screen);
  menu->setObjectName(QStringLiteral("languageMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setAttribute(Qt::WA_WindowPropagation);
  for (const Language& language : kLanguages) {
    QAction* entry = menu->addAction(QString::fromUtf8(language.name));
    entry->setObjectName(QString::fromLatin1(language.code));
    const QLocale locale(QString::fromLatin1(language.code));
    QObject::connect(entry, &QAction::triggered, screen, [locale] { ZuviDriverApp::setLocate(locale); });
  }
  menu->popup(screen->mapToGlobal(kLanguageMenuAt));
  return menu;
}

void openSettings(std::function<void()> onReturn) { pushPage(new AppSettingsPage, std::move(onReturn)); }

void nextDisplayMode() {
  switch (AppSettings::l10nMode) {
    case L10nMode::original: AppSettings::l10nMode = L10nMode::keyStr; break;
    case L10nMode::keyStr: AppSettings::l10nMode = L10nMode::custom; break;
    case L10nMode::custom: AppSettings::l10nMode = L10nMode::original; break;
  }
  ZuviDriverApp::locale.notify();
}

void loadCustomTranslations(QWidget* screen) {
  AppL10n::loadCustomTranslations([] { ZuviDriverApp::locale.notify(); }, screen);
}

}  // namespace app_bar_actions
