#pragma once
// Between the device's tables and the advanced-key objects: decoding which
// keys point at which slots, and undoing one binding in memory. Neither
// writes to the device.
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "logic/advanced_keys/advanced_key_info.hpp"
#include "logic/advanced_keys/free_slot_map.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

class AdvancedKey {
 public:
  using KeyInfo = zuvi::api::zuvi_device::structures::KeyInfo;

  // An analog record's stroke counts steps of 0.05 mm; a key without one is
  // taken to travel 4.0 mm.
  static constexpr double kStrokeStep = 0.05;
  static constexpr int kDefaultStrokeSteps = 80;

  // The advanced keys that the key records point at, walking keys and then
  // their layers in ascending order; an SOCD is complete at its second key.
  // Every slot in use leaves `freeSlots`. `strokes` holds each key's analog
  // stroke in 0.05 mm (none, or no entry, when unknown). Inconsistent
  // tables are logged and skipped, never repaired: a key pointing at a slot
  // that is not free keeps its binding and gets no object; a slot of an
  // unknown kind or an SOCD slot that one key points at stays free; an SOCD
  // slot whose two keys are on different layers is neither free nor used.
  static std::vector<std::shared_ptr<AdvancedKeyInfo>> getAllBindings(std::span<const KeyInfo> keyRecords,
                                                                      FreeSlotMap& freeSlots,
                                                                      std::span<const std::optional<int>> strokes);

  // Gives the keys of `info` back, in memory, the functions its slot holds
  // for them: the source key key_data 0, an SOCD's pair key key_data 1. The
  // indexes of the keys changed, source key first. The caller writes those
  // keys, returns the slot to its free slots and drops `info`.
  static std::vector<int> removeBinding(const AdvancedKeyInfo& info, std::span<const KeyInfo> keyRecords);
};
