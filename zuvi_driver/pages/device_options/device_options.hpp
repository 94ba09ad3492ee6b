#pragma once
// The Device Options page of the configuration frame: the device's option
// record, one row per option its firmware offers, under a header with the
// firmware version and the stable and nightly upgrade buttons.
//
// Loading: the option record and the device information are read when the
// page opens, then the firmware server is asked for the newest stable and
// nightly firmware of the device, both at once.
//
// Every edit changes the page's record and writes a copy of it at once
// through the page's writer (the multisampling slider keeps its position in
// the record while it is dragged and writes when the drag ends): one write
// in flight, the newest record waiting in place of an older one, so no
// write takes back an edit made after it. The device keeps the record
// permanently after the frame's Save. A write the device refuses is
// reported and the record read again.
#include <optional>

#include "pages/device_options/device_options_model.hpp"
#include "services/device_list/device_session.hpp"
#include "services/ui_thread/latest_wins_writer.hpp"
#include "widgets/page/device_page.hpp"

class FirmwareHeader;
class QScrollArea;
class QVBoxLayout;

class DeviceOptions : public DevicePage {
 public:
  using OptionalBytes = device_options::OptionalBytes;
  using DeviceInfo = device_options::DeviceInfo;

  explicit DeviceOptions(DeviceConfiguration& config, QWidget* parent = nullptr);

  // What the page has read and found so far.
  const std::optional<OptionalBytes>& optionalBytes() const { return optionalBytes_; }
  const std::optional<DeviceInfo>& deviceInfo() const { return deviceInfo_; }
  const device_options::FirmwareVersions& firmwareVersions() const { return versions_; }

 protected:
  void changeEvent(QEvent* event) override;
  UiFlow load(int generation) override;

 private:
  UiFlow loadFirmwareVersions(int generation, int modelCode);
  // Writes a copy of the record and marks the device as having unsaved
  // changes; a failed write is reported and the record read again.
  void setDeviceOptions();
  UiFlow chooseUsbSpeed(int speed);
  void askUpgrade(FirmwareChannel channel, const QString& choice);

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

  std::optional<OptionalBytes> optionalBytes_;
  std::optional<DeviceInfo> deviceInfo_;
  device_options::FirmwareVersions versions_;

  QScrollArea* scroll_;
  LatestWinsWriter writer_;
  FirmwareHeader* header_ = nullptr;
  bool rebuildPending_ = false;
};
