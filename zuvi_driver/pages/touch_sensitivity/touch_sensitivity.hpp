#pragma once
// The Touch Sensitivity page of devices with touch keys: the device's keys
// drawn, one of them selected at a time; for it, the live sensor reading
// against its zero position (read every 100 ms while the page is shown), a
// button that reads the key at once and takes the reading as its new zero
// position, and a slider for its trigger value. The slider's value is kept
// in the key's record while it moves and written when it settles (a drag
// when it ends). Every change writes the key's whole record through the
// page's writer, one record per key, the newest waiting in place of an
// older one, also once the page is left; it marks the device as changed. A
// write the device refuses is reported and the records read again.
#include <QTimer>
#include <map>
#include <optional>
#include <vector>

#include "services/ui_thread/latest_wins_writer.hpp"
#include "widgets/keyboard/key_holders.hpp"
#include "widgets/page/device_page.hpp"
#include "zuvi/api/zuvi_device/structures/gamepad_touch.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

class Keyboard;
class QLabel;
class QPushButton;
class QSlider;

class DeviceTouchSensitivity : public DevicePage {
 public:
  using TouchSensitivity = zuvi::api::zuvi_device::structures::TouchSensitivity;

  explicit DeviceTouchSensitivity(DeviceConfiguration& config, QWidget* parent = nullptr);

  Keyboard* keyboard() const { return keyboard_; }
  const KeyHolders& keys() const { return keys_; }
  // The key being edited: the selected key's index, when it has a record.
  std::optional<int> editedKey() const;
  int delta() const { return delta_; }
  // The keys' records as the page holds them, edits not yet written included.
  const std::vector<TouchSensitivity>& records() const { return records_; }
  QSlider* slider() const { return slider_; }
  QPushButton* resetButton() const { return reset_; }
  bool polling() const { return poll_.isActive(); }

 protected:
  UiFlow load(int generation) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QWidget* buildContent();
  void selectionChanged();
  void showRecord();
  UiFlow pollOnce();
  // Keeps the slider's value in the edited key's record, without writing.
  void sliderMoved(int value);

  using TouchRead = zuvi::runtime::Task<std::optional<TouchSensitivity>>;
  // A zero reset of a key whose reading is on its way.
  struct ZeroReset {
    int serial;
    TouchRead read;
  };
  void resetZero();
  UiFlow takeZero(int key, ZeroReset reset);
  // Writes the key's record as the page holds it, with the zero of its
  // reset still reading.
  void writeRecord(int key);

  std::vector<TouchSensitivity> records_;
  std::vector<zuvi::api::zuvi_device::structures::KeyInfo> keyRecords_;
  KeyHolders keys_;
  std::shared_ptr<KeyHolders> selected_ = std::make_shared<KeyHolders>();
  Keyboard* keyboard_ = nullptr;
  QLabel* sensor_ = nullptr;
  QPushButton* reset_ = nullptr;
  QLabel* sliderTitle_ = nullptr;
  QSlider* slider_ = nullptr;
  QLabel* rangeMin_ = nullptr;
  QLabel* rangeMax_ = nullptr;
  QLabel* trigger_ = nullptr;
  int delta_ = 0;
  // By key; each gone once its record holds the zero.
  std::map<int, ZeroReset> zeroResets_;
  int zeroResetSerial_ = 0;
  // One read at a time: a tick while a read is out waits for the next.
  bool reading_ = false;
  QTimer poll_;
  LatestWinsWriter triggerWriter_;
};
