#include "widgets/device_configuration/config_pages.hpp"

#include "widgets/backup_restore/backup_restore.hpp"
#include "widgets/device_configuration/device_configuration.hpp"
#include "widgets/device_configuration/page_placeholder.hpp"

// Each page takes the device's context (its device, profile and narrow
// values, stores); the pages that are not built yet show their placeholder.
QWidget* buildConfigPage(ConfigPage page, DeviceConfiguration& config) {
  switch (page) {
    case ConfigPage::backup:
      return new BackupRestore(config);
    case ConfigPage::deviceOption:
      break;
    case ConfigPage::rfSetting:
      break;
    case ConfigPage::deviceTesting:
      break;
    case ConfigPage::osServiceCfg:
      break;
    case ConfigPage::meter:
      break;
    default:
      break;
  }
  (void)config;
  return new PagePlaceholder(page);
}
