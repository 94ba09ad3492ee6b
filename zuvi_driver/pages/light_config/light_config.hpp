#pragma once
// The lighting page: the device's LEDs drawn where they sit (one side of the
// device at a time), labelled with their light mode and colour mode on the
// function layer shown, and beside them the options of the LEDs selected or,
// while the device's global effect is switched on, the effect editor. Every
// edit goes to the device at once and marks it as having unsaved changes.
// A device without LED records shows its keys and only the effect editor.
//
// Writes are live-control writes: a colour dragged in its dialog asks for a
// write at every move, so the LEDs edited since the last write are sent
// together, one write in flight, each to the index the device listed it at;
// the effect the same way.
#include <memory>
#include <optional>
#include <vector>

#include "pages/light_config/light_config_model.hpp"
#include "services/ui_thread/latest_wins_writer.hpp"
#include "widgets/keyboard/key_holders.hpp"
#include "widgets/keyboard/usb_port.hpp"
#include "widgets/page/device_page.hpp"
#include "zuvi/api/zuvi_device/structures/led_effect.hpp"

class DragboxOverlay;
class FnLayers;
class Keyboard;
class QAbstractButton;
class KeyboardPanelSplit;
class QVBoxLayout;

class LightConfig : public DevicePage {
 public:
  using LedEffect = zuvi::api::zuvi_device::structures::LedEffect;

  explicit LightConfig(DeviceConfiguration& config, QWidget* parent = nullptr);
  ~LightConfig() override;

  const std::vector<light_config::Led>& leds() const { return leds_; }
  const std::optional<LedEffect>& effect() const { return effect_; }
  // The LED positions (in leds()) the options panel edits.
  const std::vector<int>& selection() const { return selection_; }
  const KeyHolders& keyLayouts() const { return keyLayouts_; }
  Keyboard* keyboard() const { return keyboard_; }
  DragboxOverlay* keyboardArea() const { return overlay_; }
  FnLayers* fnLayers() const { return fnLayers_; }
  QWidget* panel() const { return panel_; }
  QAbstractButton* effectSwitch() const { return effectSwitch_; }
  int currentFnLayer() const { return currentFnLayer_; }
  int side() const { return side_; }
  // No write in flight or waiting.
  bool writesIdle() const { return ledWriter_.idle() && effectWriter_.idle(); }

 protected:
  UiFlow load(int generation) override;

 private:
  QWidget* buildContent();
  void buildKeyboardArea();
  void rebuildPanel();
  void updateKeyLabels();
  void layerChosen(int layer);
  void rotate();
  void flip();
  void selectionChanged();
  void switchEffect(bool on);
  void ledsEdited(const std::vector<int>& positions);
  void effectEdited();

  UsbPorts usbPorts_;
  int colorTableCount_ = 0;
  std::vector<light_config::Led> leds_;
  std::optional<LedEffect> effect_;
  int layerCount_ = 0;
  KeyHolders keyLayouts_;
  std::vector<int> selection_;
  int currentFnLayer_ = 0;
  int side_ = 0;

  LatestWinsWriter ledWriter_;  // per LED
  LatestWinsWriter effectWriter_;

  KeyboardPanelSplit* split_ = nullptr;
  QVBoxLayout* keyboardColumn_ = nullptr;
  QWidget* panelHolder_ = nullptr;
  QWidget* panel_ = nullptr;
  QAbstractButton* effectSwitch_ = nullptr;
  Keyboard* keyboard_ = nullptr;
  DragboxOverlay* overlay_ = nullptr;
  FnLayers* fnLayers_ = nullptr;
  StateData<bool>::Listener narrowListener_;
};
