#pragma once
// The maintenance actions at the foot of the Device Options page, one
// right-aligned button each, in the error colour:
// - factory reset, after a confirmation;
// - clear calibration (developer mode, devices with second-generation analog
//   records only): after a confirmation, a CalibrationClearing run; below
//   the button, how far it is, while the rest of the window stays in use
//   (Save waits for the run); while it waits for a calibration waiting for
//   its keys, it says so and that calibration's Cancel stands beside it. A
//   run under way when the buttons are built again (a new language or
//   theme, the page opened again) shows there too, and no second one starts;
// - reboot, at once;
// - device lock: the lock dialog, then its record to the device; a refusal
//   (by the library or the device) is shown in a short message.
#include <QWidget>
#include <functional>

#include "services/ui_thread/latest_wins_writer.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/zuvi_device/structures/string_content.hpp"

class CalibrationClearing;
class DeviceConfiguration;
class LinearProgress;
class QLabel;
class QPushButton;

class DeviceMaintenance : public QWidget {
 public:
  // `profileShown`: the profile the page shows, which clear calibration
  // writes to.
  DeviceMaintenance(DeviceConfiguration& config, std::function<LatestWinsWriter::PerProfile()> profileShown,
                    QWidget* parent = nullptr);

 private:
  void retranslate();
  void askFactoryReset();
  void askClearCalibration();
  void askDeviceLock();
  UiFlow sendLock(zuvi::api::zuvi_device::structures::StringContent record);
  // Shows how far `clearing` is until it ends.
  void follow(CalibrationClearing* clearing);
  void showClearing(const CalibrationClearing& clearing);

  DeviceConfiguration& config_;
  std::function<LatestWinsWriter::PerProfile()> profileShown_;
  QPushButton* factoryReset_;
  // Developer mode and API 28 only.
  QPushButton* clearCalibration_ = nullptr;
  QWidget* clearingProgress_ = nullptr;
  QLabel* clearingText_ = nullptr;
  LinearProgress* clearingBar_ = nullptr;
  // The Cancel of a calibration the run waits for.
  QPushButton* cancelCalibration_ = nullptr;
  QPushButton* reboot_;
  QPushButton* deviceLock_;
};
