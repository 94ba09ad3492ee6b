#pragma once
// What the mod-tap and toggle-key editors share: a panel with the binding's
// function boxes and its delay in 10 ms steps, beside the key palette with
// Done and Delete. Edits go into the binding's record in memory; the page
// writes it on Done.
#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "logic/advanced_keys/advanced_key_info.hpp"
#include "logic/keys/key_layout.hpp"
#include "pages/advanced_key/advanced_key_model.hpp"
#include "services/state/state_data.hpp"

class DeviceConfiguration;
class KeyDragTarget;
class NumberOptions;

class DelayKeyEditor : public QWidget {
 public:
  // The binding on Done, nullptr on Delete.
  using OnResult = std::function<void(std::shared_ptr<AdvancedKeyInfo>)>;

  const std::shared_ptr<AdvancedKeyInfo>& info() const { return info_; }
  const std::vector<KeyDragTarget*>& boxes() const { return boxes_; }
  NumberOptions* delayField() const { return delay_; }
  StateData<bool>& dragging() { return dragging_; }

 protected:
  // The binding's delay and where a new one goes.
  struct Delay {
    int value;
    std::function<void(int)> set;
  };
  // One function box at each of `boxPlaces`, box i showing key_data i.
  DelayKeyEditor(DeviceConfiguration& config, std::shared_ptr<AdvancedKeyInfo> info, advanced_key::Kind kind,
                 const std::vector<QPoint>& boxPlaces, Delay delay, OnResult onResult, QWidget* parent);

  // What a row tapped in the palette does.
  virtual void picked(const KeyLayout& row) = 0;
  void write(std::size_t box, const std::optional<KeyLayout>& row);
  bool isEmpty(std::size_t box) const;

 private:
  void refresh();

  std::shared_ptr<AdvancedKeyInfo> info_;
  StateData<bool> dragging_{false};
  std::vector<KeyDragTarget*> boxes_;
  NumberOptions* delay_ = nullptr;
};
