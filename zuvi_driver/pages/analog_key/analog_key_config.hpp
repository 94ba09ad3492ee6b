#pragma once
// The analog key page: the device's keys drawn as the device lays them out,
// each analog key with a bar of its live travel, and for the edited key (the
// first selected) its travel, stroke, trigger and release levels, rapid
// trigger (RT) with its RT-match level or bounds, the trigger record the
// device keeps, and calibration. Every change of the edited key is copied
// to all selected keys and written at once; "Apply Settings To Other Keys"
// gives every analog key the edited key's settings.
//
// Every write of a key's record (an edit, a stroke the page sets, a
// calibration mark, a new zero position) goes through the page's writer,
// one write per key waiting, stamped with the profile shown.
//
// Calibration is a job of the device's work (CalibrationRun): it outlives
// the page, and the page opened again finds it and shows it (its keys
// marked as calibrating, the key waited for selected, a bar below the page
// that asks the user to press and release the key, with Cancel). Cancel
// ends it on the device: each key still marked is written back as it was.
// Save waits for it. A calibration the device was found running when the
// page opened (started elsewhere) is waited for by the page alone: its
// Cancel stops the wait. After a calibration the page reads the records
// again, so that a later edit never writes a stale record back. A
// zero-position reset reads each selected key and puts its raw reading into
// the page's record as the zero position, which is written with any edit
// of the key still waiting.
//
// The live travel is polled only while the page shows; only keys whose
// travel changed are painted again.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "logic/advanced_keys/advanced_key_info.hpp"
#include "pages/analog_key/analog_key_indicator.hpp"
#include "pages/analog_key/analog_key_model.hpp"
#include "pages/analog_key/calibration_run.hpp"
#include "pages/analog_key/trigger_option.hpp"
#include "pages/analog_key/wait_clock.hpp"
#include "services/ui_thread/latest_wins_writer.hpp"
#include "widgets/keyboard/key_holders.hpp"
#include "widgets/keyboard/usb_port.hpp"
#include "widgets/page/device_page.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

class AnalogKeyRecord;
class DraggableLevels;
class Keyboard;
class LiveTravel;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

class AnalogKeyConfig : public DevicePage {
 public:
  using AnalogKeyInfo2 = analog_key::AnalogKeyInfo2;
  using KeyInfo = zuvi::api::zuvi_device::structures::KeyInfo;

  // `clock`: what calibration waits on; the UI thread's timers when none.
  explicit AnalogKeyConfig(DeviceConfiguration& config, QWidget* parent = nullptr,
                           std::shared_ptr<WaitClock> clock = nullptr);
  ~AnalogKeyConfig() override;

  Keyboard* keyboard() const { return keyboard_; }
  const KeyHolders& keyLayouts() const { return keyLayouts_; }
  // The analog records as the page holds them, by key index.
  const std::vector<AnalogKeyInfo2>& records() const { return records_; }
  // The selected keys' indexes, the edited key first.
  std::vector<int> selectedKeys() const;
  LiveTravel* liveTravel() const { return travel_; }
  const LiveTravelValues& travelValues() const { return *travelValues_; }
  AnalogKeyRecord* recordGraph() const { return graph_; }
  // A calibration waits for the user's presses.
  bool calibrating() const { return (run_ && !run_->cancelled()) || resumed_.has_value(); }
  // A calibration waits, or Cancel still writes its keys back: no other
  // one starts.
  bool calibrationBusy() const { return run_ || resumed_.has_value(); }
  // No write waiting or in flight.
  bool writesDone() const { return writes_.idle(); }

 protected:
  UiFlow load(int generation) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QWidget* buildContent();
  void buildKeyboard();
  void rotate();
  void selectionChanged();
  int editedKey() const;
  std::optional<AnalogKeyInfo2> editedRecord() const;
  void rebuildSettings();
  QWidget* buildTravelGroup(const AnalogKeyInfo2& record);
  QWidget* buildTriggerGroup(const AnalogKeyInfo2& record);
  QWidget* buildRtGroup(const AnalogKeyInfo2& record);
  QWidget* buildRtMatchGroup(const AnalogKeyInfo2& record);
  QWidget* rtSwitchRow(const AnalogKeyInfo2& record);
  TriggerOption* field(const AnalogKeyInfo2& record, analog_key::TriggerOptionType type,
                       std::vector<analog_key::AnalogKey2Fields> copied, QString help);
  // Shows the edited record's values again, in place.
  void refreshSettings(const TriggerOption* except = nullptr);
  void setHelp(const QString& text);
  void updateKeyMarks();
  void addTravelOverlays();
  void travelChanged(const std::vector<int>& keys);
  void showEditedTravel();
  void retext();
  void colorWarning();
  void updateButtons();

  // Copies `fields` from the edited key to the other selected keys and
  // writes every selected key. A drag copies nothing until it ends: one
  // that ends where it started leaves every key as the device holds it.
  void changed(const std::vector<analog_key::AnalogKey2Fields>& fields);
  void applyToAll();
  void write(const std::vector<int>& keys);
  // Writes a copy of `record` as key `key`'s (or every key's, at kAllKeys);
  // its answer, false also when the writer drops it.
  zuvi::runtime::Task<bool> writeRecord(int key, const AnalogKeyInfo2& record, LatestWinsWriter::PerProfile profile);
  void written(bool ok);

  void calibrateSelected();
  void calibrateAll();
  void startCalibration(std::vector<int> keys, CalibrationRun::Scope scope);
  // Shows `run` while it runs: its marks, its prompt, its results.
  void follow(std::shared_ptr<CalibrationRun> run);
  void calibrationEnded();
  void cancelCalibration();
  // Waits for a calibration of `key` the device was found running.
  UiFlow waitForResumed(int key);
  QString calibrationPrompt() const;
  UiFlow resetZeroPosition();
  // Reads every analog record again and shows what the device holds.
  UiFlow rereadRecords();

  std::shared_ptr<WaitClock> clock_;
  UsbPorts usbPorts_;
  std::vector<KeyInfo> keyInfos_;
  std::vector<AnalogKeyInfo2> records_;
  std::vector<std::shared_ptr<AdvancedKeyInfo>> advancedKeys_;
  KeyHolders keyLayouts_;
  KeyHolders holderOf_;  // by key index; empty holders for indexes no key draws
  std::shared_ptr<LiveTravelValues> travelValues_ = std::make_shared<LiveTravelValues>();

  // One write per key, the newest record of a key waiting in its place.
  LatestWinsWriter writes_;
  // The calibration the user started, while the page shows it.
  std::shared_ptr<CalibrationRun> run_;
  // The key of a calibration found running, while the page waits for it.
  std::optional<int> resumed_;
  int resumeTurn_ = 0;
  // Counted up by every edit: a read of every record started before one
  // is read again after it.
  quint64 edits_ = 0;

  LowValueWarnings warnings_;
  LiveTravel* travel_ = nullptr;
  QVBoxLayout* keyboardColumn_ = nullptr;
  Keyboard* keyboard_ = nullptr;
  QLabel* warningLine_ = nullptr;
  QWidget* settingsHolder_ = nullptr;
  QWidget* settings_ = nullptr;
  std::vector<TriggerOption*> fields_;
  std::vector<DraggableLevels*> levelEditors_;
  AnalogKeyIndicator* bigBar_ = nullptr;
  QLabel* depthText_ = nullptr;
  AnalogKeyRecord* graph_ = nullptr;
  QPushButton* calibrateButton_ = nullptr;
  QPushButton* calibrateAllButton_ = nullptr;
  QPushButton* resetZeroButton_ = nullptr;
  QPushButton* applyToAllButton_ = nullptr;
  QWidget* calibrationBar_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QLabel* calibrationText_ = nullptr;
  StateData<KeyStatus>::Listener keyStatusListener_;
};
