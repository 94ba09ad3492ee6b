#pragma once
// The whole program run in this process (runZuviDriver) against emulated
// devices, and what its end shows.
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "program_core/ui_test_support.hpp"
#include "services/device_list/device_list.hpp"
#include "support/emulated_hid/emulated_hid_backend.hpp"
#include "zuvi/api/hid/hid_backend.hpp"

namespace program_test {

// Settings of its own and the emulated backend. The firmware server is a
// closed port, asked once: the start screen's look-ups of it end at once.
struct WholeProgram {
  IsolatedSettings settings;
  std::shared_ptr<zuvi::testing::EmulatedHidBackend> backend = std::make_shared<zuvi::testing::EmulatedHidBackend>();

  WholeProgram() {
    QSettings stored(settings.file(), QSettings::IniFormat);
    for (const char* key : {"firmwareServer", "firmwareMirrorServer"})
      stored.setValue(QLatin1String(key), QStringLiteral("https://127.0.0.1:1/"));
    stored.sync();
    DeviceList::firstRemoteRetry = std::chrono::hours(1);
    zuvi::api::hid::set_hid_backend(backend);
  }
};

// The texts the ending window showed, each once, in the order they came;
// `shown` runs once it has first shown.
struct EndingWindowTexts {
  std::vector<QString> seen;
  std::function<void()> shown;
  // Looks at the window every few milliseconds while the program ends.
  void watch() {
    auto* look = new QTimer(qApp);
    QObject::connect(look, &QTimer::timeout, [this] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "endingWindow" && top->isVisible())
          if (auto* lines = top->findChild<QLabel*>("endingLines");
              lines && (seen.empty() || seen.back() != lines->text())) {
            seen.push_back(lines->text());
            if (shown) std::exchange(shown, nullptr)();
          }
    });
    look->start(5);
  }
};

}  // namespace program_test
