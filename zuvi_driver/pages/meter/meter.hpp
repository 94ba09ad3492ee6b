#pragma once
// The Meter page, a developer tool: drives the red of the device's first LED
// entry from a 200 ms timer ("CPU usage"), stops it ("STOP"), and overwrites
// the device's menu image store with a test pattern ("Clear Menu Assets",
// after the user confirmed). Its labels are fixed developer texts.
//
// The LED record is the profile's own: the page reads it again when the
// profile changes, and a write made on a profile the device has left is
// dropped, never written into the next one.
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <memory>
#include <optional>

#include "services/ui_thread/latest_wins_writer.hpp"
#include "widgets/page/device_page.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/api/zuvi_device/structures/led_info.hpp"

class QDialog;

class Meter : public DevicePage {
 public:
  explicit Meter(DeviceConfiguration& config, QWidget* parent = nullptr);
  ~Meter() override;

  // One meter step: a level from 0 to 1 sets the red of LED entry 0 to
  // floor(level × 85) and writes LED record 0 (through the latest-wins
  // writer: a slow device gets the newest level, not a queue); a level
  // outside does nothing.
  void setMeter(double level);
  bool meterRunning() const { return meterTimer_.isActive(); }

 protected:
  UiFlow load(int generation) override;

 private:
  QWidget* buildContent();
  void stop();
  void startCpuUsage();
  void askClearMenuAssets();
  void clearMenuAssets();

  zuvi::api::zuvi_device::ZuviDevice device_;
  std::optional<zuvi::api::zuvi_device::structures::LEDInfo> ledRecord_;
  // A window onto ledRecord_: setting its red sets the record's.
  std::optional<zuvi::api::zuvi_device::structures::LedData> ledEntry_;
  // The profile the LED record was read on.
  ProfileStamp ledReadOn_;
  QTimer meterTimer_;
  LatestWinsWriter ledWriter_{this, device_};
  // Read by the transfer's progress callback on a library thread: once the
  // page is gone the transfer is told to stop.
  std::shared_ptr<std::atomic<bool>> closed_ = std::make_shared<std::atomic<bool>>(false);
  QPointer<QDialog> confirmDialog_;
};
