#pragma once
// The Device Options page of the configuration frame: the device's option
// record, one row per option its firmware offers, under a header with the
// firmware version and the stable and nightly upgrade buttons.
//
// Loading: the option record and the device information are read when the
// page opens (a progress indicator shows until the record is there), then
// the firmware server is asked for the newest stable and nightly firmware of
// the device, both at once. Answers that arrive after the page is gone are
// dropped (a page shows one device; another device gets a page of its own).
//
// Every edit changes the page's record and writes a copy of it at once; the
// device keeps it permanently after the frame's Save. The record keeps the
// edited value also when a write fails (the page says so).
#include <QWidget>
#include <optional>

#include "utilitys/ui_thread.hpp"
#include "widgets/device_options/device_options_model.hpp"

class DeviceConfiguration;
class FirmwareHeader;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

class DeviceOptions : public QWidget {
 public:
  using OptionalBytes = device_options::OptionalBytes;
  using DeviceInfo = device_options::DeviceInfo;

  // The firmware channel an upgrade button asked for, kept while the device
  // restarts into its bootloader: the device list opens the firmware upgrade
  // on that channel when the device leaves, and sets it back to none.
  // Process-wide, because it outlives the device's connection and its frame.
  static constexpr int kNoUpgrade = 0;
  static constexpr int kStable = 1;
  static constexpr int kNightly = 2;
  static inline int pendingFirmwareChannel = kNoUpgrade;

  explicit DeviceOptions(DeviceConfiguration& config, QWidget* parent = nullptr);

  // What the page has read and found so far.
  const std::optional<OptionalBytes>& optionalBytes() const { return optionalBytes_; }
  const std::optional<DeviceInfo>& deviceInfo() const { return deviceInfo_; }
  const device_options::FirmwareVersions& firmwareVersions() const { return versions_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  UiFlow loadDeviceOptions();
  UiFlow loadFirmwareVersions(int modelCode);
  // Writes a copy of the record and marks the device as having unsaved
  // changes; a failed write is reported on the page.
  void setDeviceOptions();
  UiFlow reportWrite(zuvi::runtime::Task<std::optional<OptionalBytes>> write);
  UiFlow chooseUsbSpeed(int speed);
  void askUpgrade(int channel, const QString& choice);

  // Builds the column anew from the record (texts and colours included).
  void rebuild();
  void scheduleRebuild();
  void addRow(QVBoxLayout* column, device_options::OptionRow row);
  QWidget* singleChoiceRow(const QString& label, const char* name, const DeviceOptionArgs::Names& names,
                           std::uint8_t selectRange, std::uint8_t value, std::function<void(int)> onChosen);
  QWidget* featureRow(const QString& label, const char* name, const DeviceOptionArgs::Names& names,
                      std::uint8_t mask, std::uint8_t value, std::function<void(std::uint8_t)> onChanged);
  QWidget* numberRow(const QString& label, const char* name, int value, std::pair<int, int> range,
                     std::function<void(int)> onChanged);

  DeviceConfiguration& config_;
  std::optional<OptionalBytes> optionalBytes_;
  std::optional<DeviceInfo> deviceInfo_;
  device_options::FirmwareVersions versions_;

  QStackedWidget* stack_;
  QScrollArea* scroll_;
  FirmwareHeader* header_ = nullptr;
  bool rebuildPending_ = false;
};
