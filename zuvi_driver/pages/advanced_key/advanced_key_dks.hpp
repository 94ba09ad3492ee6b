#pragma once
// The editor of a dynamic keystroke: its four bound functions in drop boxes,
// and a graph of the keystroke with its two depths as labels dragged
// sideways (20 pixels per millimetre) and the behaviour grid; beside it the
// key palette with Done and Delete. Edits go into the binding's record in
// memory; the page writes it on Done.
#include <QLabel>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "logic/advanced_keys/dynamic_keystroke.hpp"
#include "logic/keys/key_layout.hpp"
#include "pages/advanced_key/dks_model.hpp"
#include "services/state/state_data.hpp"

class DeviceConfiguration;
class DksGridController;
class KeyDragTarget;

// One depth label: the depth in millimetres with one decimal; dragged
// sideways it changes the depth.
class DepthLabel : public QLabel {
 public:
  // `second`: the second depth (stages 1 and 2) rather than the first.
  DepthLabel(std::shared_ptr<DynamicKeystroke> info, bool second, std::function<void()> changed,
             QWidget* parent = nullptr);
  void showDepth();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::shared_ptr<DynamicKeystroke> info_;
  bool second_;
  std::function<void()> changed_;
  std::optional<dks::DepthDrag> drag_;
};

class AdvancedKeyDKS : public QWidget {
 public:
  // `onResult`: the binding on Done, nullptr on Delete.
  AdvancedKeyDKS(DeviceConfiguration& config, std::shared_ptr<DynamicKeystroke> info,
                 std::function<void(std::shared_ptr<AdvancedKeyInfo>)> onResult, QWidget* parent = nullptr);

  const std::shared_ptr<DynamicKeystroke>& info() const { return info_; }
  const std::vector<KeyDragTarget*>& boxes() const { return boxes_; }
  // Stage k's label (0 to 3).
  DepthLabel* depthLabel(int stage) const { return depthLabels_.at(std::size_t(stage)); }
  DksGridController* grid() const { return grid_; }
  StateData<bool>& dragging() { return dragging_; }

 private:
  void picked(const KeyLayout& row);
  void refreshBoxes();
  void refreshDepths();

  std::shared_ptr<DynamicKeystroke> info_;
  StateData<bool> dragging_{false};
  std::vector<KeyDragTarget*> boxes_;
  std::vector<DepthLabel*> depthLabels_;
  DksGridController* grid_;
};
