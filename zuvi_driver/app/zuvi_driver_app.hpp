#pragma once
// The application frame: the main window with its navigator, whose home page
// is the start screen. It follows the theme; the display language is the
// program's (ProgramLanguage), which outlives the window.
#include <QMainWindow>
#include <QStackedWidget>
#include <functional>

#include "zuvi/api/zuvi_device/device.hpp"

#include "services/state/state_data.hpp"
#include "themes/themes.hpp"
#include "widgets/common/navigation.hpp"

class ZuviDriverApp : public QMainWindow {
 public:
  ZuviDriverApp();
  ~ZuviDriverApp() override;

 protected:
  bool event(QEvent* event) override;

 private:
  void applyTheme(const Theme& theme);
  // A device card's Connect: pushes the device's configuration frame and
  // tells the card through `closed` when that frame is gone.
  void openDevice(zuvi::api::zuvi_device::ZuviDevice device, int modelCode, std::function<void()> closed);

  QStackedWidget* navigator_;
  StateData<Theme>::Listener themeListener_;
};
