#pragma once
// The layer tabs of the LCD screen page: Bootup, Main and Sleep, each over
// the element list of its layer. Choosing a tab makes its layer the page's
// and selects again the element last selected in its list (none when
// nothing was), also when the tab is the one shown already.
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "pages/lcd_screen/lcd_screen_model.hpp"
#include "services/state/state_data.hpp"

class AssetLayers;
class ProfileButton;
class QStackedWidget;

class ScreenOptions : public QWidget {
 public:
  using LcdDrawData = lcd_screen::LcdDrawData;
  using ScreenLayer = lcd_screen::ScreenLayer;
  using Layers = std::array<std::vector<LcdDrawData>, lcd_screen::kLayerCount>;

  struct Callbacks {
    // An element of a layer changed (its mask, or its slot after a move).
    std::function<void(ScreenLayer layer, int index, const LcdDrawData& element)> onDataChanged;
    std::function<void(int index, const LcdDrawData& element)> onSelected;
    std::function<void(ScreenLayer layer)> onLayerChanged;
  };

  // `layers`: the page's element lists, in tab order.
  ScreenOptions(Layers& layers, StateData<LcdDrawData>& selected, int fnLayers, Callbacks callbacks,
                ScreenLayer initial, QWidget* parent = nullptr);

  ProfileButton* tab(ScreenLayer layer) const { return tabs_[std::size_t(lcd_screen::tabOf(layer))]; }
  AssetLayers* list(ScreenLayer layer) const { return lists_[std::size_t(lcd_screen::tabOf(layer))]; }
  ScreenLayer shown() const { return shown_; }

 private:
  void choose(ScreenLayer layer);
  void selected(const AssetLayers* list, int index, const LcdDrawData& element);
  void refreshTexts();

  StateData<LcdDrawData>& selected_;
  Callbacks callbacks_;
  ScreenLayer shown_;
  std::array<ProfileButton*, lcd_screen::kLayerCount> tabs_{};
  std::array<AssetLayers*, lcd_screen::kLayerCount> lists_{};
  QStackedWidget* pages_;
  // The element last selected in each list.
  std::map<const AssetLayers*, LcdDrawData> remembered_;
};
