#pragma once
// The pages of the configuration frame: which page each menu entry opens,
// under which heading it stands, and which command of the device's API list
// offers it. Widget-free: the side menu is a pure function of the API list
// and developer mode.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>


class AppL10n;

// In the frame's page-switch order.
enum class ConfigPage {
  keyConfig,
  advancedKey,
  lightConfig,
  ambientLight,
  screenConfig,
  analogkeyConfig,
  gamepadConfig,
  touchSensitivety,
  strings,
  passwords,
  colorTable,
  images,
  script,
  backup,
  deviceOption,
  rfSetting,
  deviceTesting,
  osServiceCfg,
  meter,
};

inline constexpr int kConfigPageCount = 19;

// The headings of the side menu, top to bottom. Top-level entries stand
// under no heading; the developer section appears in developer mode only.
enum class MenuGroup { configuration, assets, topLevel, developer };

struct MenuSection {
  MenuGroup group;
  std::vector<ConfigPage> pages;  // the entries offered, in menu order
};

// The class name of the page (KeyConfig, LightConfig, ...): the object name
// of the page element, and how the emulated program names a page to open.
QString pageClassName(ConfigPage page);
// The page of a class name; nothing for an unknown name.
std::optional<ConfigPage> configPageNamed(const QString& className);

// The entry's label in the user's language; the developer pages keep fixed
// English labels ("Service", "Meter").
QString pageLabel(ConfigPage page, const AppL10n& l10n);

// Whether the device offers the page: its gate command is in the API list
// (backup and restore always, the service and meter pages in developer mode).
bool pageOffered(ConfigPage page, const std::vector<std::uint8_t>& apiList, bool devMode);

// The menu: the configuration and assets sections (always, even when empty),
// the top-level entries, and in developer mode the developer section.
std::vector<MenuSection> sideMenuSections(const std::vector<std::uint8_t>& apiList, bool devMode);
