#include "widgets/device_configuration/config_pages.hpp"

#include "widgets/backup_restore/backup_restore.hpp"
#include "widgets/device_configuration/device_configuration.hpp"
#include "widgets/device_configuration/page_placeholder.hpp"
#include "widgets/device_options/device_options.hpp"
#include "widgets/device_testing/device_testing.hpp"
#include "widgets/os_service/meter.hpp"
#include "widgets/os_service/service_config.hpp"
#include "widgets/rf_options/rf_options.hpp"

// Each page takes the device's context (its device, profile and narrow
// values, stores); the pages that are not built yet show their placeholder.
QWidget* buildConfigPage(ConfigPage page, DeviceConfiguration& config) {
  switch (page) {
    case ConfigPage::backup:
      return new BackupRestore(config);
    case ConfigPage::deviceOption:
      return new DeviceOptions(config);
    case ConfigPage::rfSetting:
      return new RFOptions(config);
    case ConfigPage::deviceTesting:
      return new DeviceTesting(config);
    case ConfigPage::osServiceCfg:
      return new ServiceConfig;
    case ConfigPage::meter:
      return new Meter(config);
    default:
      break;
  }
  return new PagePlaceholder(page);
}
