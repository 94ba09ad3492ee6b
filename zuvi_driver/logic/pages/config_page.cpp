/*
 * Decides which configuration pages a device offers and arranges them into the sections of the
 * side menu. One table ties each page to its class name and to the API commands that unlock it;
 * the name look-ups and pageOffered() read it. sideMenuSections() walks separate arrays that fix
 * the menu order and asks pageOffered() about each entry. The menu is computed anew on each call,
 * so a caller has to call again after the API list or developer mode changes.
 */
#include "logic/pages/config_page.hpp"

#include <algorithm>
#include <array>

#include "l10n/l10n_wrap.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

struct PageEntry {
  ConfigPage page;
  // Read in both directions, page to name and name to page, so it must be unique among the rows
  // and plain Latin-1.
  const char* className;
  // Offered when the API list holds one of these; empty: by the rule of the
  // page's group (always at top level, developer mode for the developer pages).
  std::vector<std::uint8_t> gates;
};

namespace cmd = zuvi::api::zuvi_device::device::cmd;

// Row i must describe the page whose enum value is i, because entry() indexes by that value:
// backup is 13 and stands in row 13. A new page needs its row at the matching place, a higher
// kConfigPageCount, a label and an entry in one of the menu arrays.
const std::array<PageEntry, kConfigPageCount>& pageTable() {
  static const std::array<PageEntry, kConfigPageCount> table = {{
      {ConfigPage::keyConfig, "KeyConfig", {cmd::kKeyInfo}},
      {ConfigPage::advancedKey, "AdvancedKey", {cmd::kAdvancedKey}},
      {ConfigPage::lightConfig, "LightConfig", {cmd::kLedInfo, cmd::kLedEffect}},
      {ConfigPage::ambientLight, "AmbientLightConfig", {cmd::kAmbientLed}},
      {ConfigPage::screenConfig, "ScreenConfig", {cmd::kScreenBuffer}},
      {ConfigPage::analogkeyConfig, "AnalogKeyConfig", {cmd::kAnalogKey2, cmd::kAnalogKey}},
      {ConfigPage::gamepadConfig, "GamepadConfig", {cmd::kGamepad}},
      {ConfigPage::touchSensitivety, "DeviceTouchSensitivity", {cmd::kTouchSensitivity}},
      {ConfigPage::strings, "StringAssets", {cmd::kString}},
      {ConfigPage::passwords, "PasswdAssets", {cmd::kPassword}},
      {ConfigPage::colorTable, "ColorTableAssets", {cmd::kColorTable}},
      {ConfigPage::images, "ImageAssets", {cmd::kImageStore}},
      {ConfigPage::script, "ScriptAssets", {cmd::kScripts}},
      {ConfigPage::backup, "BackupRestore", {}},
      {ConfigPage::deviceOption, "DeviceOptions", {cmd::kOptionalBytes}},
      {ConfigPage::rfSetting, "RFOptions", {cmd::kRfConfig}},
      {ConfigPage::deviceTesting, "DeviceTesting", {cmd::kKeyPhysicalStatus}},
      {ConfigPage::osServiceCfg, "ServiceConfig", {}},
      {ConfigPage::meter, "Meter", {}},
  }};
  return table;
}

// Expects one of the enum's values, since the index is used as given.
const PageEntry& entry(ConfigPage page) { return pageTable()[static_cast<std::size_t>(page)]; }

// Must agree with kDeveloperEntries: a page listed there but not here would be judged by its gates
// instead of by developer mode.
bool isDeveloperPage(ConfigPage page) { return page == ConfigPage::osServiceCfg || page == ConfigPage::meter; }

// The menu's own order within each section (the configuration section
// differs from the page-switch order).
constexpr std::array kConfigurationEntries = {
    ConfigPage::keyConfig,    ConfigPage::lightConfig,     ConfigPage::ambientLight,     ConfigPage::advancedKey,
    ConfigPage::screenConfig, ConfigPage::analogkeyConfig, ConfigPage::touchSensitivety, ConfigPage::gamepadConfig,
};
constexpr std::array kAssetEntries = {ConfigPage::strings, ConfigPage::passwords, ConfigPage::colorTable,
                                      ConfigPage::images, ConfigPage::script};
constexpr std::array kTopLevelEntries = {ConfigPage::backup, ConfigPage::deviceOption, ConfigPage::rfSetting,
                                         ConfigPage::deviceTesting};
constexpr std::array kDeveloperEntries = {ConfigPage::osServiceCfg, ConfigPage::meter};

// N is deduced from the array, so the menu arrays can differ in length. Pages that are not offered
// are left out, and the others keep their order.
template <std::size_t N>
MenuSection section(MenuGroup group, const std::array<ConfigPage, N>& pages,
                    const std::vector<std::uint8_t>& apiList, bool devMode) {
  MenuSection made{group, {}};
  for (ConfigPage page : pages)
    if (pageOffered(page, apiList, devMode)) made.pages.push_back(page);
  return made;
}

}  // namespace

QString pageClassName(ConfigPage page) { return QString::fromLatin1(entry(page).className); }

std::optional<ConfigPage> configPageNamed(const QString& className) {
  // The comparison is case-sensitive: "Meter" finds its page, "meter" does not.
  for (const PageEntry& page : pageTable())
    if (className == QLatin1String(page.className)) return page.page;
  return std::nullopt;
}

QString pageLabel(ConfigPage page, const AppL10n& l10n) {
  // Without a default case the compiler can warn about a page that has no label; the empty text at
  // the end is for values outside the enum.
  switch (page) {
    case ConfigPage::keyConfig: return l10n.key_binding();
    case ConfigPage::advancedKey: return l10n.advanced_key();
    case ConfigPage::lightConfig: return l10n.light();
    case ConfigPage::ambientLight: return l10n.ambient_led();
    case ConfigPage::screenConfig: return l10n.screen();
    case ConfigPage::analogkeyConfig: return l10n.analog_key();
    case ConfigPage::gamepadConfig: return l10n.gamepad();
    case ConfigPage::touchSensitivety: return l10n.touch_sensitivety();
    case ConfigPage::strings: return l10n.texts();
    case ConfigPage::passwords: return l10n.passwords();
    case ConfigPage::colorTable: return l10n.color_tables();
    case ConfigPage::images: return l10n.images();
    case ConfigPage::script: return l10n.scripts();
    case ConfigPage::backup: return l10n.backup_restore();
    case ConfigPage::deviceOption: return l10n.device_options();
    case ConfigPage::rfSetting: return l10n.rf_settings();
    case ConfigPage::deviceTesting: return l10n.test_device();
    case ConfigPage::osServiceCfg: return QStringLiteral("Service");
    case ConfigPage::meter: return QStringLiteral("Meter");
  }
  return {};
}

bool pageOffered(ConfigPage page, const std::vector<std::uint8_t>& apiList, bool devMode) {
  // Must come before the gates are read: the developer pages have none, and the next rule would
  // offer them to everyone.
  if (isDeveloperPage(page)) return devMode;
  const auto& gates = entry(page).gates;
  // Of the pages that get this far, backup is the one without gates.
  if (gates.empty()) return true;
  // One match is enough: a list with kAnalogKey but not kAnalogKey2 still offers the analog key
  // page.
  return std::any_of(gates.begin(), gates.end(), [&](std::uint8_t gate) {
    return std::find(apiList.begin(), apiList.end(), gate) != apiList.end();
  });
}

std::vector<MenuSection> sideMenuSections(const std::vector<std::uint8_t>& apiList, bool devMode) {
  // These three are made even when no page in them is offered, so their positions 0 to 2 are
  // fixed; the developer section, when present, follows at 3.
  std::vector<MenuSection> sections = {
      section(MenuGroup::configuration, kConfigurationEntries, apiList, devMode),
      section(MenuGroup::assets, kAssetEntries, apiList, devMode),
      section(MenuGroup::topLevel, kTopLevelEntries, apiList, devMode),
  };
  if (devMode) sections.push_back(section(MenuGroup::developer, kDeveloperEntries, apiList, devMode));
  return sections;
}
