#pragma once
// One advanced key: a slot of the device's advanced-key table that the
// firmware runs in place of a key's own binding. The key points at the slot
// on one function layer with key mode 31 and value [slot, 0, 0, 0]; the
// slot's record holds the kind, the functions the key produces and the
// kind's option bytes. The kinds are the subclasses, and callers tell them
// apart by class (dynamic_cast).
#include <cstdint>

#include "zuvi/api/zuvi_device/structures/key_info.hpp"

class AdvancedKeyInfo {
 public:
  using AdvancedKeyBinding = zuvi::api::zuvi_device::structures::AdvancedKeyBinding;
  using KeyData = zuvi::api::zuvi_device::structures::KeyData;

  // The key mode of a binding that points at a slot.
  static constexpr int kKeyMode = 31;

  virtual ~AdvancedKeyInfo() = default;

  int advIndex;  // the slot index
  // The slot's record. Edits go into it in place; saving writes a deep_clone.
  AdvancedKeyBinding binding;
  int srcKeyId;  // the source key's index in the key records
  int fnLayer;   // the layer whose binding points at the slot

  // Writes the record's kind byte.
  void setMode(int mode);

 protected:
  AdvancedKeyInfo(int advIndex, AdvancedKeyBinding binding, int srcKeyId, int fnLayer);

  // Option byte `index` of the record; 0 where the record has none.
  int option(std::uint64_t index) const;
  void setOption(std::uint64_t index, int value);
};
