#pragma once
// The maintenance actions at the foot of the Device Options page, one
// right-aligned button each, in the error colour:
// - factory reset, after a confirmation;
// - clear calibration (developer mode, devices with second-generation analog
//   records only): after a confirmation, writes every analog key record with
//   its maximum value cleared, one after the other in key order; the dialog
//   stays open, and Save waits, until the last write has been answered;
// - reboot, at once;
// - device lock: the lock dialog, then its record to the device; a refusal
//   (by the library or the device) is shown in a short message.
#include <QWidget>

#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/zuvi_device/structures/string_content.hpp"

class DeviceConfiguration;
class QPushButton;

class DeviceMaintenance : public QWidget {
 public:
  explicit DeviceMaintenance(DeviceConfiguration& config, QWidget* parent = nullptr);

 private:
  void retranslate();
  void askFactoryReset();
  void askClearCalibration();
  void askDeviceLock();
  UiFlow sendLock(zuvi::api::zuvi_device::structures::StringContent record);

  DeviceConfiguration& config_;
  QPushButton* factoryReset_;
  QPushButton* clearCalibration_ = nullptr;  // developer mode and API 28 only
  QPushButton* reboot_;
  QPushButton* deviceLock_;
};
