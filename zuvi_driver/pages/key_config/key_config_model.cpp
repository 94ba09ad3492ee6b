/*
 * Finds bindings and advanced keys in the key records and turns a finished edit into the list of
 * keys to send. prepareWrite copies the edits out of the records, undoes each advanced key in
 * their way, lays the copies over what the undo restored and returns the send order. The records,
 * the advanced key list and the free slots belong to the caller and change in place.
 */
#include "pages/key_config/key_config_model.hpp"

#include <algorithm>
#include <map>

#include "logic/advanced_keys/advanced_key.hpp"
#include "logic/advanced_keys/key_data_copy.hpp"
#include "logic/advanced_keys/socd.hpp"

namespace key_config {

namespace {

using KeyData = zuvi::api::zuvi_device::structures::KeyData;

std::optional<KeyData> bindingOn(std::span<const KeyInfo> records, int key, int layer) {
  if (key < 0 || std::size_t(key) >= records.size()) return std::nullopt;
  const auto bindings = records[std::size_t(key)].key_fn();
  if (layer < 0 || std::size_t(layer) >= bindings.size()) return std::nullopt;
  return bindings[std::size_t(layer)];
}

}  // namespace

int fnLayerCount(std::span<const KeyInfo> records) {
  return records.empty() ? 0 : int(records.front().key_fn().size());
}

std::shared_ptr<AdvancedKeyInfo> advancedKeyOf(const AdvancedKeys& advancedKeys, int key, int layer) {
  for (const auto& info : advancedKeys) {
    if (info->fnLayer != layer) continue;
    if (info->srcKeyId == key) return info;
    const auto* socd = dynamic_cast<const SOCD*>(info.get());
    if (socd && socd->pairKeyId == key) return info;
  }
  return nullptr;
}

std::vector<int> prepareWrite(std::span<const int> editedKeys, int layer, std::span<const KeyInfo> records,
                              AdvancedKeys& advancedKeys, FreeSlotMap& freeSlots) {
  // Undoing an advanced key restores its keys' bindings on the layer, which
  // would overwrite an edit made to them: the edits are put back after it.
  std::map<int, KeyData> edits;
  // The binding is a window onto the record, so without a deep clone the undo would change the
  // saved edit too.
  for (int key : editedKeys)
    if (const auto binding = bindingOn(records, key, layer)) edits.emplace(key, binding->deep_clone());

  std::vector<int> order;
  for (int key : editedKeys) {
    if (const auto info = advancedKeyOf(advancedKeys, key, layer)) {
      // `info` shares ownership, so the advanced key outlives its removal from the list and can
      // still be read below.
      std::erase(advancedKeys, info);
      freeSlots.put(info->advIndex, info->binding);
      // Suppose keys 5 and 9 are edited, share one SOCD, and its undo touches both: the order
      // becomes 9, 5, 9, since key 9 finds no advanced key left on its own turn.
      for (int touched : AdvancedKey::removeBinding(*info, records)) {
        if (const auto edit = edits.find(touched); edit != edits.end())
          KeyDatExtension::copyFrom(*bindingOn(records, touched, layer), edit->second);
        if (touched != key) order.push_back(touched);
      }
    }
    order.push_back(key);
  }
  return order;
}

}  // namespace key_config
