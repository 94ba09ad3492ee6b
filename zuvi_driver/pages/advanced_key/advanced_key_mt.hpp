#pragma once
// The mod-tap editor: two function boxes (tap and hold) and the delay.
#include <memory>

#include "logic/advanced_keys/mod_tap.hpp"
#include "pages/advanced_key/delay_key_editor.hpp"

class AdvancedKeyMT : public DelayKeyEditor {
 public:
  AdvancedKeyMT(DeviceConfiguration& config, std::shared_ptr<ModTap> info, OnResult onResult,
                QWidget* parent = nullptr);

 private:
  // A tapped row fills the first empty box; with none empty it is ignored.
  void picked(const KeyLayout& row) override;
};
