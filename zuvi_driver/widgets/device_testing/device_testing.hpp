#pragma once
// The Test Device page: the device's keys drawn as the device lays them out,
// named by their bindings on the function layer the device is on, with the
// keys held down on the device drawn pressed. A key tapped on screen is sent
// to the device as its physical key status (only that key's bit set) and
// keeps a colour of its own while the page lives.
//
// The keys are read once, when the page is first shown; from then on the
// page follows the device's function layer every 100 ms (from the status the
// library keeps, no device traffic) and renames the keys when it changes.
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "utilitys/ui_thread.hpp"
#include "widgets/configuration/key_options/key_holders.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

class DeviceConfiguration;
class Keyboard;
class QLabel;
class QVBoxLayout;

class DeviceTesting : public QWidget {
 public:
  explicit DeviceTesting(DeviceConfiguration& config, QWidget* parent = nullptr);
  ~DeviceTesting() override;

  // The drawn keyboard once the keys are loaded, else nullptr.
  Keyboard* keyboard() const { return keyboard_; }
  // The drawn keys, in key order; empty until loaded.
  const KeyHolders& keys() const { return keys_; }
  // The function layer whose names the keys show.
  int fnLayer() const { return fnLayer_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  UiFlow load();
  void pollLayer();
  void relabel();
  void tapped(const KeyHolder& key);
  void refreshTexts();

  QPointer<DeviceConfiguration> config_;
  zuvi::api::zuvi_device::ZuviDevice device_;
  std::vector<zuvi::api::zuvi_device::structures::KeyInfo> records_;
  KeyHolders keys_;
  int fnLayer_ = 0;
  bool loadStarted_ = false;
  QVBoxLayout* column_;
  QLabel* loading_;
  Keyboard* keyboard_ = nullptr;
  QTimer layerPoll_;
};
