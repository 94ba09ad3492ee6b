// The real program against emulated devices, for tests and screenshots. Not
// shipped. Environment:
//   ZUVI_EMULATED_PROFILES  the devices plugged in, one per name of a
//                           comma-separated list, in its order: keypad,
//                           keyboard, lcd, locked, receiver,
//                           foreign_receiver (default: keypad; empty: none)
//   ZUVI_OPEN_PAGE          when set and not empty: opens the first
//                           product's configuration frame on this page, named
//                           by its class name (KeyConfig, LightConfig,
//                           DeviceOptions, ...); once the device is read it
//                           prints "showing page <name>" on stderr, or quits
//                           with exit code 3 when the device does not offer
//                           that page. "FirmwareUpgrade" instead opens the
//                           firmware upgrade screen for the first product,
//                           which can then be upgraded from a firmware
//                           server on the loopback interface
//   ZUVI_SCREENSHOT         when set: save the shown window to this PNG file
//                           once it has settled, then quit
// Its settings are its own, in $XDG_CONFIG_HOME/Zuvi-emulated (by default
// ~/.config/Zuvi-emulated): a run never changes the user's settings. Its
// firmware servers are a closed port on the loopback interface (the upgrade
// screen's run serves its own), so emulated devices are never looked up on
// the real ones.
#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_startup.hpp"
#include "device_context/device_configuration.hpp"
#include "logic/pages/config_page.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "services/device_list/device_list.hpp"
#include "services/settings/app_settings.hpp"
#include "network/tls_test_server.hpp"
#include "services/firmware/firmware_upgrade_run.hpp"
#include "support/emulated_bootloader/firmware_image.hpp"
#include "support/emulated_bootloader/upgradable_product.hpp"
#include "support/emulated_firmware/named_products.hpp"
#include "widgets/common/upgrade_screen.hpp"
#include "support/emulated_hid/emulated_hid_backend.hpp"
#include "zuvi/api/hid/hid_api.hpp"
#include "zuvi/api/hid/hid_backend.hpp"

namespace {

// Once the frame's device is read: tells that `page` shows, or quits with
// exit code 3 when the device's menu does not offer it.
void reportPage(DeviceConfiguration& config, ConfigPage page) {
  config.loaded.listen([&config, page](const std::optional<bool>& loaded) {
    if (!loaded.value_or(false)) return;
    const std::string name = pageClassName(page).toStdString();
    // Each line in one piece: the program's log prints on threads of its own.
    if (pageOffered(page, config.apiList(), AppSettings::devMode)) {
      std::cerr << "showing page " + name + "\n" << std::flush;
    } else {
      std::cerr << "the device does not offer page " + name + "\n" << std::flush;
      QCoreApplication::exit(3);
    }
  });
}

// Opens the frame of the first product plugged (the one named `productName`)
// on `page`, once the device list holds every product (they may be found
// before or after the window shows, in any order).
void openFirstDevice(QWidget* window, ConfigPage page, std::size_t productCount, std::string productName) {
  auto* poll = new QTimer(window);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, page, productCount, productName] {
    const auto& devices = DeviceList::devices.value();
    if (!devices || devices->size() < productCount || devices->empty()) return;
    poll->stop();
    poll->deleteLater();
    auto first = std::find_if(devices->begin(), devices->end(), [&](const auto& device) {
      const auto name = zuvi::api::hid::hid_api::HidDevice{device.uuid}.get_product_name();
      return name.ok() && name.value() == productName;
    });
    ConfigurationFrame::open(first != devices->end() ? *first : devices->front());
    if (ConfigurationFrame* frame = ConfigurationFrame::current()) {
      frame->showPage(page);
      reportPage(frame->configuration(), page);
    }
  });
  poll->start(20);
}

// Serves the first product's firmware description and an image for it.
std::unique_ptr<TlsTestServer> serveFirmware(const zuvi::testing::DeviceProfile& profile) {
  auto server = std::make_unique<TlsTestServer>();
  server->trust();
  AppSettings::firmwareServer = server->base();
  const QString folder = "/firmware/update/" + QString::number(profile.product_id) + "/";
  server->serve(folder + "config.json",
                {200, QStringLiteral(R"({"addr_len": 4, "erase_flash": 1, "data": [{"model": "%1",
                      "model_code": %2, "version": %3, "file_path": "firmware.bin"}]})")
                          .arg(QString::fromStdString(profile.product_name))
                          .arg(profile.model_code)
                          .arg(profile.firmware_version + 2)
                          .toUtf8()});
  const auto image = zuvi::testing::make_firmware_image(64 * 1024);
  server->serve(folder + "firmware.bin",
                {200, QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()))});
  return server;
}

// Opens the upgrade screen for the first device once the device list has it.
void openUpgrade(QWidget* window) {
  auto* poll = new QTimer(window);
  QObject::connect(poll, &QTimer::timeout, poll, [poll] {
    const auto& devices = DeviceList::devices.value();
    if (!devices || devices->empty()) return;
    poll->stop();
    poll->deleteLater();
    UpgradeOptions options;
    options.device = devices->front();
    openUpgradeScreen(std::move(options));
    std::cerr << "showing page FirmwareUpgrade\n" << std::flush;
  });
  poll->start(20);
}

}  // namespace

int main(int argc, char* argv[]) {
  auto backend = std::make_shared<zuvi::testing::EmulatedHidBackend>();
  zuvi::api::hid::set_hid_backend(backend);

  const char* names = std::getenv("ZUVI_EMULATED_PROFILES");
  const char* pageName = std::getenv("ZUVI_OPEN_PAGE");
  const bool upgrade = pageName && std::string(pageName) == "FirmwareUpgrade";
  std::vector<zuvi::testing::EmulatedProduct> products;
  std::unique_ptr<zuvi::testing::UpgradableProduct> upgradable;
  try {
    std::string list = names ? names : "keypad";
    if (upgrade) {
      // The first product can be upgraded; the others are plugged as usual.
      const std::string first = list.substr(0, list.find(','));
      const auto profile = zuvi::testing::profile_named(first);
      if (!profile) throw std::invalid_argument("unknown emulated profile: " + first);
      upgradable = std::make_unique<zuvi::testing::UpgradableProduct>(*backend, *profile);
      list = list.find(',') == std::string::npos ? std::string() : list.substr(list.find(',') + 1);
    }
    products = zuvi::testing::plug_products(*backend, list);
  } catch (const std::invalid_argument& error) {
    std::cerr << error.what() << " (known: keypad, keyboard, lcd, locked, receiver, foreign_receiver)\n";
    return 2;
  }

  // A slow device, for trying what the user meets while writes are on their way.
  if (const char* delay = std::getenv("ZUVI_EMULATED_REPLY_DELAY_MS"))
    for (auto& product : products) product.firmware->delay_replies(std::chrono::milliseconds(std::atoi(delay)));

  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/Zuvi-emulated"));

  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zuvi"),
                     QStringLiteral("zuvi_driver"));
  for (const char* key : {"firmwareServer", "firmwareMirrorServer"})
    settings.setValue(QLatin1String(key), QStringLiteral("https://127.0.0.1:1/"));
  settings.sync();

  std::optional<ConfigPage> page;
  if (pageName && *pageName && !upgrade) {
    page = configPageNamed(QString::fromLocal8Bit(pageName));
    if (!page) {
      std::cerr << "unknown page: " << pageName << "\n";
      return 2;
    }
  }

  const char* screenshot = std::getenv("ZUVI_SCREENSHOT");
  const std::size_t productCount = products.size();
  const std::string firstName = products.empty() ? std::string() : products.front().model->profile().product_name;
  std::unique_ptr<TlsTestServer> server;
  const auto* upgraded = upgradable.get();
  return runZuviDriver(argc, argv, [&server, upgraded, screenshot, page, productCount, firstName](QWidget* window) {
    if (page) openFirstDevice(window, *page, productCount, firstName);
    if (upgraded) {
      server = serveFirmware(upgraded->profile());
      openUpgrade(window);
    }
    if (!screenshot) return;
    QTimer::singleShot(1500, window, [window, path = QString::fromLocal8Bit(screenshot)] {
      window->grab().save(path, "PNG");
      QApplication::quit();
    });
  });
}
