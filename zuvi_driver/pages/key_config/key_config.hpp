#pragma once
// The key page, the page every device opens on: the device's keys drawn as
// the device lays them out, named by their bindings on the function layer
// shown, and the option panel that edits the bindings of the keys selected
// (tap, Ctrl-tap, drag box). Every edit is sent to the device at once and
// marks it as having unsaved changes; a key that carries an advanced key on
// the edited layer loses it first, and its other key gets its own function
// back. A key shows its new binding once the device has accepted it; a
// refused write says so and reads the keys again.
//
// Edits go to the device one after another, each as it was made: on the
// layer then shown, with copies of its keys' records as it left them. The
// keys of edits not yet sent when the profile changes (or while a switch is
// on its way) would land in the other profile: they are dropped, the page
// says so and reads the keys again.
//
// Loads run one after another: a profile change while a load runs starts
// the next load when that one has stopped. Reloads keep the drawn keys, the
// keyboard, its rotation and the script names.
#include <QStringList>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "logic/advanced_keys/free_slot_map.hpp"
#include "pages/key_config/key_config_model.hpp"
#include "services/ui_thread/latest_wins_writer.hpp"
#include "widgets/keyboard/key_holders.hpp"
#include "widgets/keyboard/usb_port.hpp"
#include "widgets/page/device_page.hpp"

class FnLayers;
class Keyboard;
class KeyOptionList;
class KeyboardPanelSplit;
class QVBoxLayout;

class KeyConfig : public DevicePage {
 public:
  explicit KeyConfig(DeviceConfiguration& config, QWidget* parent = nullptr);
  ~KeyConfig() override;

  Keyboard* keyboard() const { return keyboard_; }
  FnLayers* fnLayers() const { return fnLayers_; }
  KeyOptionList* optionList() const { return optionList_; }
  const KeyHolders& keyLayouts() const { return keyLayouts_; }
  // The key records as last read and edited.
  const std::vector<key_config::KeyInfo>& keyInfos() const { return keyInfos_; }
  int currentFnLayer() const { return currentFnLayer_; }
  const key_config::AdvancedKeys& advancedKeys() const { return advancedKeys_; }
  const FreeSlotMap& freeSlots() const { return freeSlots_; }
  // No key write in flight and none waiting.
  bool writesDone() const { return writes_.idle(); }

 protected:
  UiFlow load(int generation) override;
  void changeEvent(QEvent* event) override;

 private:
  QWidget* buildContent();
  QWidget* buildPlaceholder();
  void buildKeyboardArea();
  void applyNarrow(bool narrow);
  void layerChosen(int layer);
  void rotate();
  void selectionChanged();
  void rebuildOptionList();
  void updateKeyLabels();
  void edited(std::vector<int> editedKeys);
  void written(bool ok);

  std::optional<QStringList> scriptNames_;
  UsbPorts usbPorts_;
  std::vector<key_config::KeyInfo> keyInfos_;
  KeyHolders keyLayouts_;
  std::shared_ptr<KeyHolders> selectedKeys_ = std::make_shared<KeyHolders>();
  key_config::AdvancedKeys advancedKeys_;
  FreeSlotMap freeSlots_;
  int currentFnLayer_ = 0;

  // The keys of the edits, one after another.
  LatestWinsWriter writes_;

  KeyboardPanelSplit* split_ = nullptr;
  QVBoxLayout* keyboardColumn_ = nullptr;
  QWidget* panelHolder_ = nullptr;
  Keyboard* keyboard_ = nullptr;
  FnLayers* fnLayers_ = nullptr;
  KeyOptionList* optionList_ = nullptr;
  StateData<bool>::Listener narrowListener_;
};
