/*
 * Turns a page id into a newly built page widget and registers that switch, with two more screen
 * builders, where the opening code looks them up. Registration only stores the builders; a widget
 * comes into being when one of them is called. The configuration pages share the caller's device
 * context, while the settings and upgrade screens are built without one. The main window registers
 * all three before it creates its start screen, so they are in place before a device can be
 * opened.
 */
#include "app/page_factory.hpp"

#include "device_context/device_configuration.hpp"
#include "pages/advanced_key/advanced_key_page.hpp"
#include "pages/ambient_light/ambient_light_config.hpp"
#include "pages/analog_key/analog_key_config.hpp"
#include "pages/backup_restore/backup_restore.hpp"
#include "pages/color_table/color_table_assets.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/device_options/device_options.hpp"
#include "pages/device_testing/device_testing.hpp"
#include "pages/firmware_upgrade/firmware_upgrade.hpp"
#include "pages/gamepad/gamepad_config.hpp"
#include "pages/image_assets/image_assets.hpp"
#include "pages/key_config/key_config.hpp"
#include "pages/lcd_screen/screen_config.hpp"
#include "pages/light_config/light_config.hpp"
#include "pages/meter/meter.hpp"
#include "pages/passwd_assets/passwd_assets.hpp"
#include "pages/rf_options/rf_options.hpp"
#include "pages/script_assets/script_assets.hpp"
#include "pages/service/service_config.hpp"
#include "pages/settings/app_settings_page.hpp"
#include "pages/string_assets/string_assets.hpp"
#include "pages/touch_sensitivity/touch_sensitivity.hpp"
#include "widgets/app_bar/app_bar_actions.hpp"
#include "widgets/common/upgrade_screen.hpp"

// Each page takes the device's context (its device, profile and narrow
// values, stores).
QWidget* buildConfigPage(ConfigPage page, DeviceConfiguration& config) {
  // A new ConfigPage value needs its own case here: without one it falls through to the empty
  // widget below. No page is given a parent, so the caller has to take ownership of what it gets.
  switch (page) {
    case ConfigPage::backup:
      return new BackupRestore(config);
    case ConfigPage::deviceOption:
      return new DeviceOptions(config);
    case ConfigPage::rfSetting:
      return new RFOptions(config);
    case ConfigPage::keyConfig:
      return new KeyConfig(config);
    case ConfigPage::analogkeyConfig:
      return new AnalogKeyConfig(config);
    case ConfigPage::deviceTesting:
      return new DeviceTesting(config);
    case ConfigPage::osServiceCfg:
      return new ServiceConfig(config);
    case ConfigPage::touchSensitivety:
      return new DeviceTouchSensitivity(config);
    case ConfigPage::meter:
      return new Meter(config);
    case ConfigPage::gamepadConfig:
      return new GamepadConfig(config);
    case ConfigPage::ambientLight:
      return new AmbientLightConfig(config);
    case ConfigPage::lightConfig:
      return new LightConfig(config);
    case ConfigPage::colorTable:
      return new ColorTableAssets(config);
    case ConfigPage::advancedKey:
      return new AdvancedKeyPage(config);
    case ConfigPage::strings:
      return new StringAssets(config);
    case ConfigPage::passwords:
      return new PasswdAssets(config);
    case ConfigPage::images:
      return new ImageAssets(config);
    case ConfigPage::script:
      return new ScriptAssets(config);
    case ConfigPage::screenConfig:
      return new ScreenConfig(config);
  }
  return new QWidget;  // no such page: an empty page area, as without a builder
}

void installPageFactories() {
  // The frame receives the function itself, so each page it asks for runs the switch above again.
  ConfigurationFrame::setPageBuilder(&buildConfigPage);
  app_bar_actions::setSettingsScreen([] { return new AppSettingsPage; });
  // The upgrade screen gets its device through the options, so a card on the start screen can open
  // it with no configuration frame.
  setUpgradeScreen([](UpgradeOptions options) { return new FirmwareUpgrade(std::move(options)); });
}
