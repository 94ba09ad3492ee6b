// The real program against emulated devices, for tests and screenshots. Not
// shipped. Environment:
//   ZUVI_EMULATED_PROFILES  the devices plugged in, one per name of a
//                           comma-separated list, in its order: keypad,
//                           keyboard, lcd, locked (default: keypad; empty:
//                           none)
//   ZUVI_SCREENSHOT         when set: save the shown window to this PNG file
//                           once it has settled, then quit
#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_startup.hpp"
#include "support/emulated_firmware/named_products.hpp"
#include "support/emulated_hid/emulated_hid_backend.hpp"
#include "zuvi/api/hid/hid_backend.hpp"

int main(int argc, char* argv[]) {
  auto backend = std::make_shared<zuvi::testing::EmulatedHidBackend>();
  zuvi::api::hid::set_hid_backend(backend);

  const char* names = std::getenv("ZUVI_EMULATED_PROFILES");
  std::vector<zuvi::testing::EmulatedProduct> products;
  try {
    products = zuvi::testing::plug_products(*backend, names ? names : "keypad");
  } catch (const std::invalid_argument& error) {
    std::cerr << error.what() << " (known: keypad, keyboard, lcd, locked)\n";
    return 2;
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
