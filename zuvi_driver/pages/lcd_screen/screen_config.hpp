#pragma once
// The LCD screen page: the device's three layers of screen elements
// (boot-up, main, sleep), one per screen mode, laid out by the user while
// the device's screen shows the result.
//
// The page reads the LCD's size (system information), the key table (the
// function-layer count and the key choices), the three element lists and
// the options. On the right, the layer tabs over their element lists
// (ScreenOptions); on the left, the live preview of the screen
// (ScreenStream) over the editor of the selected element
// (LcdDataConfiguration), or a hint while none is selected.
//
// Every change of an element is written at once, as a copy, through a
// latest-wins writer per slot (a dragged position or colour does not queue
// a write per move), and marks the device as changed; a failed write is
// told and the page reads the device again. While the page is open the
// device's screen is held in the mode of the chosen layer
// (ScreenModeForcing), and given back when the page is left.
#include <QPointer>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "pages/lcd_screen/lcd_screen_model.hpp"
#include "services/state/state_data.hpp"
#include "widgets/page/device_page.hpp"
#include "zuvi/api/zuvi_device/structures/device_info.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

class LatestWinsWriter;
class LcdDataConfiguration;
class ScreenModeForcing;
class ScreenOptions;
class ScreenStream;

class ScreenConfig : public DevicePage {
 public:
  using LcdDrawData = lcd_screen::LcdDrawData;
  using ScreenLayer = lcd_screen::ScreenLayer;
  using SystemInfo = zuvi::api::zuvi_device::structures::SystemInfo;
  using KeyInfo = zuvi::api::zuvi_device::structures::KeyInfo;

  explicit ScreenConfig(DeviceConfiguration& config, QWidget* parent = nullptr);
  ~ScreenConfig() override;

  // The selected element: the very record its layer's list holds, which
  // the lists, the editor and the preview show and change.
  StateData<LcdDrawData> selected;

  ScreenLayer layer() const { return layer_; }
  // The selected element's slot in its layer.
  int selectedIndex() const { return selectedIndex_; }
  const std::vector<LcdDrawData>& elements(ScreenLayer layer) const {
    return layers_[std::size_t(lcd_screen::tabOf(layer))];
  }
  ScreenOptions* options() const { return options_; }
  ScreenStream* stream() const { return stream_; }
  // The element editor; nullptr while no element is selected.
  LcdDataConfiguration* editor() const;
  // Until the page is left.
  const ScreenModeForcing& forcing() const { return *forcing_; }

 protected:
  UiFlow load(int generation) override;
  void leaving() override;

 private:
  using Listener = StateData<LcdDrawData>::Listener;

  QWidget* buildContent();
  QWidget* buildEditorSlot();
  void onLcdDataChanged(ScreenLayer layer, int index, const LcdDrawData& element, const std::vector<Listener>& except);
  void onSelected(int index, const LcdDrawData& element);
  void onLayerChanged(ScreenLayer layer);
  LatestWinsWriter& writerFor(std::uint8_t command, int index);

  std::optional<SystemInfo> sysInfo_;
  std::vector<KeyInfo> keyInfos_;
  std::array<std::vector<LcdDrawData>, lcd_screen::kLayerCount> layers_;
  ScreenLayer layer_ = ScreenLayer::main;
  int selectedIndex_ = 0;
  ScreenModeForcing* forcing_;  // nullptr once the page is left
  ScreenOptions* options_ = nullptr;
  ScreenStream* stream_ = nullptr;
  QPointer<LcdDataConfiguration> editor_;
  // One writer per element slot (layer command, index).
  std::map<std::pair<std::uint8_t, int>, LatestWinsWriter*> writers_;
};
