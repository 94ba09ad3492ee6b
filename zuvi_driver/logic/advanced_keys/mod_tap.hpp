#pragma once
// Mod-tap: one key with two functions, key_data 0 and 1, told apart by how
// long the key is held (option byte 0, in 10 ms).
#include <memory>

#include "logic/advanced_keys/advanced_key_info.hpp"

class ModTap : public AdvancedKeyInfo {
 public:
  static constexpr int kMode = 2;
  static constexpr int kDefaultDelay = 23;  // 230 ms

  // Over a slot as the device holds it: nothing is written.
  ModTap(int advIndex, AdvancedKeyBinding binding, int srcKeyId, int fnLayer);

  // A new mod-tap in `binding`: the kind, the key's previous function as the
  // first function, an empty second one and the default delay.
  static std::shared_ptr<ModTap> create(int advIndex, AdvancedKeyBinding binding, int srcKeyId, int fnLayer,
                                        const KeyData& previous);

  int delay() const;
  void setDelay(int delay);
};
