/*
 * Maps a page to its icon through a single switch without state; related pages share an icon.
 */
#include "pages/configuration_frame/page_icons.hpp"

AppIcon pageIcon(ConfigPage page) {
  // There is no default case, so compilers that check switches over enums can point out a page
  // added without an icon.
  switch (page) {
    case ConfigPage::keyConfig:
    case ConfigPage::advancedKey:
    case ConfigPage::analogkeyConfig: return AppIcon::keyboard;
    case ConfigPage::lightConfig:
    case ConfigPage::ambientLight: return AppIcon::lightMode;
    case ConfigPage::screenConfig: return AppIcon::monitor;
    case ConfigPage::gamepadConfig: return AppIcon::gamepad;
    case ConfigPage::touchSensitivety: return AppIcon::touch;
    case ConfigPage::strings: return AppIcon::note;
    case ConfigPage::passwords: return AppIcon::password;
    case ConfigPage::colorTable: return AppIcon::palette;
    case ConfigPage::images: return AppIcon::image;
    case ConfigPage::script: return AppIcon::code;
    case ConfigPage::backup: return AppIcon::backupRestore;
    case ConfigPage::deviceOption:
    case ConfigPage::rfSetting: return AppIcon::settings;
    case ConfigPage::deviceTesting:
    case ConfigPage::osServiceCfg: return AppIcon::engineering;
    case ConfigPage::meter: return AppIcon::speed;
  }
  // Reached by a value that no case names; it gets the settings icon instead of leaving the
  // function without a result.
  return AppIcon::settings;
}
