#pragma once
// The Test Device page: the device's keys drawn as the device lays them out,
// named by their bindings on the function layer the device is on, with the
// keys held down on the device drawn pressed. A key tapped on screen is sent
// to the device as its physical key status (only that key's bit set) and
// keeps a colour of its own while the page lives.
//
// The keys are read when the page opens and again when the profile changes;
// the page follows the device's function layer through the frame's status
// poll and renames the keys when it changes.
#include <vector>

#include "widgets/keyboard/key_holders.hpp"
#include "widgets/page/device_page.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

class Keyboard;

class DeviceTesting : public DevicePage {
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
  UiFlow load(int generation) override;

 private:
  QWidget* buildContent();
  void relabel();
  void tapped(const KeyHolder& key);

  std::vector<zuvi::api::zuvi_device::structures::KeyInfo> records_;
  KeyHolders keys_;
  int fnLayer_ = 0;
  Keyboard* keyboard_ = nullptr;
  StateData<int>::Listener layerListener_;
};
