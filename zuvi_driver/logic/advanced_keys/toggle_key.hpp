#pragma once
// Toggle key: one key whose function, key_data 0, is switched on and off by
// presses; option byte 0 is a delay in 10 ms.
#include <memory>

#include "logic/advanced_keys/advanced_key_info.hpp"

class ToggleKey : public AdvancedKeyInfo {
 public:
  static constexpr int kMode = 4;
  static constexpr int kDefaultDelay = 23;  // 230 ms

  // Over a slot as the device holds it: nothing is written.
  ToggleKey(int advIndex, AdvancedKeyBinding binding, int srcKeyId, int fnLayer);

  // A new toggle key in `binding`: the kind, the key's previous function as
  // the toggled one and the default delay. The slot's other entries stay.
  static std::shared_ptr<ToggleKey> create(int advIndex, AdvancedKeyBinding binding, int srcKeyId, int fnLayer,
                                           const KeyData& previous);

  int delay() const;
  void setDelay(int delay);
};
