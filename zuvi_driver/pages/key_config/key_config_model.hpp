#pragma once
// What the key page does with its records, without widgets: the USB port
// marks of the device information, the function-layer count of the key
// records, and the write of an edit, which first gives back the advanced
// keys the edited keys carry on the edited layer.
#include <memory>
#include <span>
#include <vector>

#include "logic/advanced_keys/advanced_key_info.hpp"
#include "logic/advanced_keys/free_slot_map.hpp"
#include "zuvi/api/zuvi_device/structures/device_info.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

namespace key_config {

using KeyInfo = zuvi::api::zuvi_device::structures::KeyInfo;
using AdvancedKeys = std::vector<std::shared_ptr<AdvancedKeyInfo>>;

// The layers every key record holds a binding for: the first record's.
int fnLayerCount(std::span<const KeyInfo> records);

// The advanced key that `key` carries on `layer`: as its source key, or as
// the pair key of an SOCD; nullptr when none.
std::shared_ptr<AdvancedKeyInfo> advancedKeyOf(const AdvancedKeys& advancedKeys, int key, int layer);

// Prepares the write of the edited keys (their bindings on `layer` already
// hold the edit): each advanced key one of them carries on that layer is
// undone in memory (its keys get back the functions its slot kept, its slot
// goes back to `freeSlots`, it leaves `advancedKeys`), the edits kept. The
// keys to send, in order: for each edited key, the other keys its advanced
// key changed, then the key itself.
std::vector<int> prepareWrite(std::span<const int> editedKeys, int layer, std::span<const KeyInfo> records,
                              AdvancedKeys& advancedKeys, FreeSlotMap& freeSlots);

}  // namespace key_config
