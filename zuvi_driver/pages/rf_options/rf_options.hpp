#pragma once
// The RF settings page: the device's wireless record (mode, and on 2.4 GHz
// the radio address and channel; gap, time-out, sleep time and LED time-out)
// as option rows, and the pairing dialog that copies this device's address
// and channel into another connected device, whose own session marks,
// orders and saves what it writes there.
//
// The record is read when the page opens; every row edits the page's copy in
// place and writes a copy of it at once (the device keeps it after the
// frame's Save). A write the device refuses is reported and the record read
// again. A new address is saved at once, or, on a device that
// takes it only after a restart, a restart is offered; so is a new channel.
#include <QPointer>
#include <functional>
#include <optional>

#include "pages/rf_options/rf_options_model.hpp"
#include "pages/rf_options/rf_pairing.hpp"
#include "services/state/state_data.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "widgets/page/device_page.hpp"
#include "zuvi/runtime/task.hpp"

class PairDeviceDialog;
class PairDeviceRow;
class QDialog;
class QScrollArea;

class RFOptions : public DevicePage {
 public:
  using RFConfig = rf_options::RFConfig;
  using ZuviDevice = rf_options::ZuviDevice;

  explicit RFOptions(DeviceConfiguration& config, QWidget* parent = nullptr);
  ~RFOptions() override;

  // The record as the page holds it; nothing until it has been read.
  const std::optional<RFConfig>& record() const { return record_; }
  // The device's model code; nothing when its device information could not
  // be read.
  std::optional<int> modelCode() const { return modelCode_; }

  // The other device while a pairing runs; empty otherwise.
  StateData<ZuviDevice> pairingDevice;

  // Marks the device as having unsaved changes and writes a copy of
  // `record`; the device's echo of it, or nothing.
  zuvi::runtime::Task<std::optional<RFConfig>> setDeviceRfConfig(const RFConfig& record);
  // The restart question; Confirm saves, and restarts the device once the
  // save is confirmed.
  QDialog* showRebootDialog();
  // The pairing dialog (only with a model code to pair by).
  PairDeviceDialog* showPairDialog();

 protected:
  UiFlow load(int generation) override;

 private:
  void rebuildRows();
  QWidget* buildRow(rf_options::RfRow row);
  QWidget* numberRow(const char* name, const QString& label, std::optional<std::uint8_t> value,
                     std::optional<std::uint8_t> range, std::function<void(int)> onChanged,
                     bool applyWhenDone = false);
  QWidget* addressControl();
  QWidget* pairButton();
  UiFlow writeRecord();
  UiFlow changeAddress(std::uint32_t address);
  UiFlow changeChannel(int channel);
  UiFlow saveThenReboot(bool reboot);
  UiFlow runPairing(QPointer<PairDeviceRow> row);

  std::optional<RFConfig> record_;
  std::optional<int> modelCode_;
  QScrollArea* scroll_;
  QPointer<QDialog> rebootDialog_;
  QPointer<PairDeviceDialog> pairDialog_;
};
