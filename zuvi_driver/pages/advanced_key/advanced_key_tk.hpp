#pragma once
// The toggle-key editor: the one toggled function's box and the delay.
#include <memory>

#include "logic/advanced_keys/toggle_key.hpp"
#include "pages/advanced_key/delay_key_editor.hpp"

class AdvancedKeyTK : public DelayKeyEditor {
 public:
  AdvancedKeyTK(DeviceConfiguration& config, std::shared_ptr<ToggleKey> info, OnResult onResult,
                QWidget* parent = nullptr);

 private:
  // A tapped row always takes the box.
  void picked(const KeyLayout& row) override;
};
