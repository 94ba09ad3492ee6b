// The real program against emulated devices, for tests and screenshots. Not
// shipped. Environment:
//   ZUVI_EMULATED_DEVICES  number of emulated devices plugged in (default 1)
//   ZUVI_SCREENSHOT        when set: save the shown window to this PNG file
//                          once it has settled, then quit
#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app_startup.hpp"
#include "support/emulated_firmware/emulated_firmware.hpp"
#include "support/emulated_hid/emulated_hid_backend.hpp"
#include "zuvi/api/hid/hid_backend.hpp"

int main(int argc, char* argv[]) {
  auto backend = std::make_shared<zuvi::testing::EmulatedHidBackend>();
  zuvi::api::hid::set_hid_backend(backend);

  const char* count = std::getenv("ZUVI_EMULATED_DEVICES");
  std::vector<std::unique_ptr<zuvi::testing::EmulatedFirmware>> firmwares;
  for (int i = 0; i < (count ? std::atoi(count) : 1); ++i) {
    auto device = zuvi::testing::make_device("SN-EMU-" + std::to_string(i), std::uint16_t(0x0001 + i));
    firmwares.push_back(std::make_unique<zuvi::testing::EmulatedFirmware>(device));
    backend->plug(device);
  }

  const char* screenshot = std::getenv("ZUVI_SCREENSHOT");
  return runZuviDriver(argc, argv, [screenshot](QWidget* window) {
    if (!screenshot) return;
    QTimer::singleShot(1500, window, [window, path = QString::fromLocal8Bit(screenshot)] {
      window->grab().save(path, "PNG");
      QApplication::quit();
    });
  });
}
