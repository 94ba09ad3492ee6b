#pragma once
// The advanced-key page: the device's keys drawn as the device lays them
// out, labelled by their bindings on the page's function layer, with the
// kind mark on each key that carries an advanced key; below them the
// "Create New" menu and the list of the device's advanced keys.
//
// Creating one takes two steps: a kind from the menu, then its key (two for
// an SOCD) on the keyboard, where only analog keys can be chosen. The page
// then points the keys at a free slot, writes them and the slot, and opens
// the kind's editor. Done writes the slot where it differs from what the
// device holds; Delete (in the editor or the list) gives the keys their
// functions back on the binding's own layer and writes the keys only: a slot
// no key points at is free. Writes go out one after another in the order
// made, each marking the device as having unsaved changes; a refused write
// says so and reads the page again.
//
// The page's layer follows the layer strip (which follows the device while
// its sync is on), except while an assignment step runs, when it stays on
// the step's layer. Loads run one after another and keep the drawn keys.
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "logic/advanced_keys/free_slot_map.hpp"
#include "pages/advanced_key/advanced_key_model.hpp"
#include "services/ui_thread/latest_wins_writer.hpp"
#include "widgets/common/overlay_icon_button.hpp"
#include "widgets/keyboard/key_holders.hpp"
#include "widgets/keyboard/usb_port.hpp"
#include "widgets/page/device_page.hpp"
#include "zuvi/api/zuvi_device/structures/analog_key_info.hpp"

class FnLayers;
class Keyboard;
class PanelRow;
class QToolButton;
class QVBoxLayout;

class AdvancedKeyPage : public DevicePage {
 public:
  explicit AdvancedKeyPage(DeviceConfiguration& config, QWidget* parent = nullptr);
  ~AdvancedKeyPage() override;

  Keyboard* keyboard() const { return keyboard_; }
  FnLayers* fnLayers() const { return fnLayers_; }
  QToolButton* rotateButton() const { return rotate_; }
  const KeyHolders& keyLayouts() const { return keyLayouts_; }
  const std::vector<advanced_key::KeyInfo>& keyInfos() const { return keyInfos_; }
  const advanced_key::Bindings& bindings() const { return bindings_; }
  const FreeSlotMap& freeSlots() const { return freeSlots_; }
  const advanced_key::SelectionSlots& selectionSlots() const { return selectionSlots_; }
  int pageLayer() const { return pageLayer_; }
  // The menu or an editor, and the list, a step or nothing.
  QWidget* leftPanel() const;
  QWidget* rightPanel() const;
  // Whether writes are waiting or under way.
  bool writing() const { return !writes_.idle(); }

 protected:
  UiFlow load(int generation) override;
  void changeEvent(QEvent* event) override;

 private:
  using AnalogKeyInfo2 = zuvi::api::zuvi_device::structures::AnalogKeyInfo2;
  enum class Panels { mainMenu, step, editor };
  // A running assignment step: its kind and the free slot it will take.
  struct Step {
    advanced_key::Kind kind;
    int slot;
    advanced_key::AdvancedKeyBinding binding;
  };

  QWidget* buildContent();
  void buildKeyboard();
  void buildStrip();
  void rotate();

  void showPanels();
  void goMainMenu();
  void openEditor(const std::shared_ptr<AdvancedKeyInfo>& info);
  void menuKindSelected(advanced_key::Kind kind);
  void leaveStep();
  void editorResult(const std::shared_ptr<AdvancedKeyInfo>& info, bool keep);
  void listSelected(const std::shared_ptr<AdvancedKeyInfo>& info);

  void setSelectionLimit(int keys);
  void clearSelectedKey();
  void keySelected();
  void keyHovered(const KeyHolder& key);
  void keyTapped(const KeyHolder& key);
  void stepKeysChanged();
  void completeStep();
  // Each key's analog stroke in 0.05 mm, by key index.
  std::vector<std::optional<int>> strokes() const;
  void layerChanged(int layer);
  void setPageLayer(int layer);
  void updateKeyLabels();

  void created(const std::shared_ptr<AdvancedKeyInfo>& info);
  void removed(const std::shared_ptr<AdvancedKeyInfo>& info);
  void updated(const std::shared_ptr<AdvancedKeyInfo>& info);
  void enqueue(const std::vector<advanced_key::Write>& writes, const AdvancedKeyInfo& info);
  void written(bool ok);

  std::optional<QStringList> scriptNames_;
  UsbPorts usbPorts_;
  std::vector<advanced_key::KeyInfo> keyInfos_;
  std::vector<AnalogKeyInfo2> analogInfos_;
  FreeSlotMap freeSlots_;
  advanced_key::Bindings bindings_;
  KeyHolders keyLayouts_;
  advanced_key::SelectionSlots selectionSlots_;
  int pageLayer_ = 0;
  KeyHolder hovered_;

  Panels panels_ = Panels::mainMenu;
  std::optional<Step> step_;
  std::shared_ptr<AdvancedKeyInfo> editing_;
  // Each slot's record as the device holds it once the writes asked have
  // arrived: as read, or as the page last wrote it.
  std::map<int, std::vector<std::uint8_t>> slotsOnDevice_;

  // Each change's records, one change after another.
  LatestWinsWriter writes_;

  OverlayIconButton* rotate_ = nullptr;
  QWidget* stripHolder_ = nullptr;
  QVBoxLayout* keyboardColumn_ = nullptr;
  Keyboard* keyboard_ = nullptr;
  FnLayers* fnLayers_ = nullptr;
  PanelRow* panelRow_ = nullptr;
  StateData<KeyHolder>::Listener hoverListener_;
};
