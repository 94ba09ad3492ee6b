#pragma once
// The editor of a mod-tap or a toggle key: a panel with the binding's
// function boxes (two for a mod-tap: tap and hold; one for a toggle key) and
// its delay in 10 ms steps, beside the key palette with Done and Delete.
// Edits go into the binding's record in memory; the page writes it on Done.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "logic/advanced_keys/advanced_key_info.hpp"
#include "logic/keys/key_layout.hpp"
#include "services/state/state_data.hpp"

class DeviceConfiguration;
class KeyDragTarget;
class NumberOptions;

class DelayKeyEditor : public QWidget {
 public:
  // `onResult`: the binding on Done, nullptr on Delete. `info` is a ModTap
  // or a ToggleKey.
  DelayKeyEditor(DeviceConfiguration& config, std::shared_ptr<AdvancedKeyInfo> info,
                 std::function<void(std::shared_ptr<AdvancedKeyInfo>)> onResult, QWidget* parent = nullptr);

  const std::shared_ptr<AdvancedKeyInfo>& info() const { return info_; }
  const std::vector<KeyDragTarget*>& boxes() const { return boxes_; }
  NumberOptions* delayField() const { return delay_; }
  StateData<bool>& dragging() { return dragging_; }

 private:
  void write(std::size_t box, const std::optional<KeyLayout>& row);
  void picked(const KeyLayout& row);
  bool isEmpty(std::size_t box) const;
  void refresh();

  std::shared_ptr<AdvancedKeyInfo> info_;
  StateData<bool> dragging_{false};
  std::vector<KeyDragTarget*> boxes_;
  NumberOptions* delay_ = nullptr;
};
