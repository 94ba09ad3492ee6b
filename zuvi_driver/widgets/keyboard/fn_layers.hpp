#pragma once
// The function-layer strip above a drawn keyboard: one tab per function
// layer of the open device and a sync toggle. Choosing a tab tells the page
// which layer to show. With sync on, the strip also switches the device to
// the chosen layer and follows the device: when the device changes its
// active layer (a layer key), the strip moves there and tells the page.
// The wheel moves a strip too narrow for its tabs sideways; where the strip
// cannot move (its tabs fit, or it stands at that end) the page scrolls.
//
// The sync setting is shared by every strip of the program and lasts for the
// run; it starts on.
#include <QWidget>
#include <functional>

#include "services/state/state_data.hpp"

class FnTabBar;
class QScrollArea;
class QToolButton;

// The open device as the strip needs it.
struct FnLayerDevice {
  // Its active function layer, as the device context follows it from the
  // device's status (nullptr: the strip does not follow).
  StateData<int>* activeLayer = nullptr;
  // Switches its active layer; returns at once (the strip does not wait).
  std::function<void(int layer)> setDeviceFnLayer;
};

class FnLayers : public QWidget {
 public:
  // `count` tabs, fixed for the strip's life.
  FnLayers(int count, std::function<void(int layer)> onChanged, FnLayerDevice device, QWidget* parent = nullptr);

  // Whether strips switch and follow the device's layer.
  static bool fnSync;

  int currentLayer() const { return current_; }
  // Shows `layer` as the chosen one, as the page decided it; tells nobody.
  void setCurrentLayer(int layer);
  FnTabBar* tabBar() const { return tabs_; }
  QToolButton* syncButton() const { return sync_; }
  QScrollArea* scrollArea() const { return scroll_; }

  // Stores the shared sync setting and starts or stops following the device.
  void applySync(bool on);
  ~FnLayers() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void chosen(int layer);
  void follow(int active);
  void restyleSync();

  int count_;
  std::function<void(int)> onChanged_;
  FnLayerDevice device_;
  int current_ = 0;
  FnTabBar* tabs_;
  QToolButton* sync_;
  QScrollArea* scroll_;
  StateData<int>::Listener layerListener_;
};
