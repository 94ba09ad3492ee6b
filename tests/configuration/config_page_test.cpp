// The side menu is a pure function of the device's API list and developer
// mode; every page has a class name the emulated program can open it by and,
// but for the developer pages, a label in the user's language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "l10n/app_localizations.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/pages/config_page.hpp"
#include "support/emulated_firmware/device_profiles.hpp"

namespace {

using P = ConfigPage;
using Apis = std::vector<std::uint8_t>;
using Sections = std::vector<std::vector<ConfigPage>>;  // configuration, assets, top level[, developer]

// Keeps only the pages of each section. Empty sections stay as empty vectors, so a position always
// means the same group.
Sections entries(const Apis& apis, bool devMode) {
  Sections out;
  for (const auto& section : sideMenuSections(apis, devMode)) out.push_back(section.pages);
  return out;
}

// Comparison is by position, so a page in the wrong place or group fails just as a missing one
// does. Rows with a single API number tie a page to that number: 20 and 28 each bring the analog
// key page on their own, yet it appears once when both are listed. Backup needs no API number at
// all.
TEST(SideMenuEntries, FollowTheApiListInTheMenusOwnOrder) {
  struct Case {
    const char* name;
    Apis apis;
    bool devMode;
    Sections expected;
  };
  // Without developer mode the fourth section is absent, not empty; an extra empty vector would
  // make the comparison fail.
  const Case cases[] = {
      {"an empty list still has both groups and backup", {}, false, {{}, {}, {P::backup}}},
      {"every gate", {3, 4, 16, 17, 18, 19, 20, 22, 23, 26, 28, 29, 30, 32, 37, 38, 40, 42}, false,
       {{P::keyConfig, P::lightConfig, P::ambientLight, P::advancedKey, P::screenConfig, P::analogkeyConfig,
         P::touchSensitivety, P::gamepadConfig},
        {P::strings, P::passwords, P::colorTable, P::images, P::script},
        {P::backup, P::deviceOption, P::rfSetting, P::deviceTesting}}},
      {"analog key by version 1 alone", {20}, false, {{P::analogkeyConfig}, {}, {P::backup}}},
      {"analog key by version 2 alone", {28}, false, {{P::analogkeyConfig}, {}, {P::backup}}},
      {"light by the LED effect alone", {38}, false, {{P::lightConfig}, {}, {P::backup}}},
      {"no binding without 16", {17, 29}, false, {{P::lightConfig, P::advancedKey}, {}, {P::backup}}},
      {"script names (25) do not offer scripts (26)", {25}, false, {{}, {}, {P::backup}}},
      {"developer mode adds the service and meter pages", {3}, true,
       {{}, {}, {P::backup, P::deviceOption}, {P::osServiceCfg, P::meter}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(entries(c.apis, c.devMode), c.expected);
  }
}

// Runs the same rules over the API lists of the emulated profiles, so changing a profile's list
// can change the menu expected here. The keypad has no RF page, the analog keyboard adds ambient
// light, gamepad, scripts and RF, and the LCD device has images but no color table.
TEST(SideMenuEntries, OfTheEmulatedProducts) {
  using namespace zuvi::testing;
  EXPECT_EQ(entries(small_keypad().api_list, false),
            (Sections{{P::keyConfig, P::lightConfig, P::advancedKey, P::analogkeyConfig},
                      {P::strings, P::passwords, P::colorTable},
                      {P::backup, P::deviceOption, P::deviceTesting}}));
  EXPECT_EQ(entries(analog_keyboard().api_list, false),
            (Sections{{P::keyConfig, P::lightConfig, P::ambientLight, P::advancedKey, P::analogkeyConfig,
                       P::gamepadConfig},
                      {P::strings, P::passwords, P::colorTable, P::script},
                      {P::backup, P::deviceOption, P::rfSetting, P::deviceTesting}}));
  EXPECT_EQ(entries(lcd_device().api_list, false),
            (Sections{{P::keyConfig, P::lightConfig, P::advancedKey, P::screenConfig, P::analogkeyConfig,
                       P::touchSensitivety},
                      {P::strings, P::passwords, P::images},
                      {P::backup, P::deviceOption, P::deviceTesting}}));
}

TEST(ConfigPages, EachHasAClassNameThatNamesItBack) {
  // Ordered by the numeric value of ConfigPage, not by menu order: AdvancedKey comes before
  // LightConfig here, while the menu shows lighting first. A page inserted in the middle of the
  // enum needs its name at the same position.
  const std::vector<std::string> names = {
      "KeyConfig",       "AdvancedKey",  "LightConfig",  "AmbientLightConfig", "ScreenConfig",
      "AnalogKeyConfig", "GamepadConfig", "DeviceTouchSensitivity", "StringAssets", "PasswdAssets",
      "ColorTableAssets", "ImageAssets", "ScriptAssets", "BackupRestore", "DeviceOptions",
      "RFOptions",       "DeviceTesting", "ServiceConfig", "Meter"};
  // Stops the test on a mismatch, since the loop below indexes names by page number and would run
  // past its end if there were more pages than names.
  ASSERT_EQ(int(names.size()), kConfigPageCount);
  for (int i = 0; i < kConfigPageCount; ++i) {
    const auto page = ConfigPage(i);
    EXPECT_EQ(pageClassName(page).toStdString(), names[std::size_t(i)]);
    // The way back also fails if two pages share a class name, as one name can give back only one
    // page.
    EXPECT_EQ(configPageNamed(pageClassName(page)), page);
  }
  // Lookup is case-sensitive, and a name that matches nothing gives no page instead of a default
  // one.
  EXPECT_EQ(configPageNamed("keyconfig"), std::nullopt);
  EXPECT_EQ(configPageNamed(""), std::nullopt);
}

TEST(ConfigPages, UserPagesAreLabelledInTheUsersLanguageDeveloperPagesInEnglish) {
  const AppL10n en(AppLocalizations::forLanguage(u"en"));
  const AppL10n zh(AppLocalizations::forLanguage(u"zh"));
  for (int i = 0; i < kConfigPageCount; ++i) {
    const auto page = ConfigPage(i);
    const bool developerPage = page == P::osServiceCfg || page == P::meter;
    // One comparison covers both rules: a developer page must read the same in both languages, and
    // a user page must differ. A user page whose Chinese label equals the English one therefore
    // fails, even if that wording was intended.
    EXPECT_EQ(pageLabel(page, zh) == pageLabel(page, en), developerPage) << pageClassName(page).toStdString();
  }
}

}  // namespace
