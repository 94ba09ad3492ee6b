/*
 * Turns key selections into bindings and keeps three things in step: the key records, the free
 * slots and the list of bindings. completeStep() builds a binding from the collected keys without
 * touching any of these. create() and remove() then change them in memory and return the list of
 * records to send, in sending order. The caller has to copy those records itself, because a Write
 * holds nothing but an index.
 */
#include "pages/advanced_key/advanced_key_model.hpp"

#include <algorithm>
#include <array>

#include "logic/advanced_keys/advanced_key.hpp"
#include "logic/advanced_keys/dynamic_keystroke.hpp"
#include "logic/advanced_keys/mod_tap.hpp"
#include "logic/advanced_keys/socd.hpp"
#include "logic/advanced_keys/toggle_key.hpp"

namespace advanced_key {

namespace {

// Negative or too large keys and layers give nullopt, so callers can pass indexes from records
// unchecked.
std::optional<KeyData> functionOn(std::span<const KeyInfo> records, int key, int layer) {
  if (key < 0 || std::size_t(key) >= records.size() || layer < 0) return std::nullopt;
  const auto bindings = records[std::size_t(key)].key_fn();
  if (std::size_t(layer) >= bindings.size()) return std::nullopt;
  return bindings[std::size_t(layer)];
}

// An unbound function, for a key whose record has none on the layer.
KeyData emptyFunction() { return KeyData::new_(zuvi::api::zuvi_device::structures::RwBytes::new_(
      zuvi::api::zuvi_device::structures::Bytes(KeyData::kSize, 0))); }

// A negative key becomes a huge index here and so gets the default stroke as well. With steps of
// 0.05 mm, a record of 80 gives 4.0 mm.
double strokeMm(std::span<const std::optional<int>> strokes, int key) {
  const std::size_t index = std::size_t(key);
  const int steps = index < strokes.size() && strokes[index] ? *strokes[index] : AdvancedKey::kDefaultStrokeSteps;
  return steps * AdvancedKey::kStrokeStep;
}

// `entry` takes a whole copy of the key's function, and the key then points
// at `slot`; its reserved bytes stay.
void pointAtSlot(std::span<const KeyInfo> records, int key, int layer, int slot, const KeyData& entry) {
  const auto function = functionOn(records, key, layer);
  if (!function) return;
  // The copy has to come before the two writes below; afterwards the function would hold the slot
  // pointer and the key's old function would be lost.
  entry.bytes().vec(0, KeyData::kSize, function->into_vec());
  function->key_mode(std::uint8_t(AdvancedKeyInfo::kKeyMode));
  function->key_val(zuvi::api::zuvi_device::structures::Bytes{std::uint8_t(slot), 0, 0, 0});
}

}  // namespace

// A binding of another class gives nullopt, which the page takes as a reason not to open an
// editor.
std::optional<Kind> kindOf(const AdvancedKeyInfo& info) {
  if (dynamic_cast<const DynamicKeystroke*>(&info)) return Kind::dks;
  if (dynamic_cast<const ModTap*>(&info)) return Kind::modTap;
  if (dynamic_cast<const SOCD*>(&info)) return Kind::socd;
  if (dynamic_cast<const ToggleKey*>(&info)) return Kind::toggleKey;
  return std::nullopt;
}

int keysOf(Kind kind) { return kind == Kind::socd ? 2 : 1; }

void followSelection(SelectionSlots& collected, std::span<const int> selected) {
  const auto isSelected = [&](int key) { return std::find(selected.begin(), selected.end(), key) != selected.end(); };
  std::vector<int> added;
  for (int key : selected)
    if (std::find(collected.begin(), collected.end(), std::optional<int>(key)) == collected.end()) added.push_back(key);
  // Slots are emptied before new keys are placed, so a swap works in one call: with 5 and 9
  // collected and 9 and 12 selected, 5 leaves the first slot, 12 takes it and 9 stays where it is.
  for (auto& slot : collected)
    if (slot && !isSelected(*slot)) slot.reset();
  for (int key : added) {
    const auto empty = std::find(collected.begin(), collected.end(), std::nullopt);
    if (empty == collected.end()) break;
    *empty = key;
  }
}

std::shared_ptr<AdvancedKeyInfo> completeStep(Kind kind, const SelectionSlots& collected,
                                              std::span<const KeyInfo> keyRecords,
                                              std::span<const std::optional<int>> strokes, int layer, int slot,
                                              AdvancedKeyBinding binding) {
  // The size is checked before any slot is read, since the slots may have been cleared since the
  // step filled them.
  if (collected.size() < std::size_t(keysOf(kind))) return nullptr;
  for (int i = 0; i < keysOf(kind); ++i)
    if (!collected[std::size_t(i)]) return nullptr;
  const int key = *collected[0];
  const KeyData previous = functionOn(keyRecords, key, layer).value_or(emptyFunction());
  switch (kind) {
    case Kind::dks: {
      const std::array<KeyData, 1> functions{previous};
      return DynamicKeystroke::create(slot, std::move(binding), key, layer, strokeMm(strokes, key), {0, 0, 0, 0},
                                      functions);
    }
    case Kind::modTap:
      return ModTap::create(slot, std::move(binding), key, layer, previous);
    case Kind::toggleKey:
      return ToggleKey::create(slot, std::move(binding), key, layer, previous);
    case Kind::socd: {
      const int other = *collected[1];
      // The order of tapping does not matter: 30 then 12 gives source key 12 and pair key 30, as
      // does 12 then 30.
      return SOCD::create(slot, std::move(binding), std::min(key, other), std::max(key, other), layer);
    }
  }
  return nullptr;
}

std::optional<FreeSlotMap::Entry> slotForNewBinding(const FreeSlotMap& freeSlots,
                                                    std::span<const KeyInfo> keyRecords) {
  std::vector<int> pointedAt;
  for (const KeyInfo& record : keyRecords)
    for (const KeyData& function : record.key_fn())
      if (function.key_mode() == AdvancedKeyInfo::kKeyMode) {
        // The first byte of the value is the slot number, as pointAtSlot() writes it.
        const auto value = function.key_val();
        if (value && !value->empty()) pointedAt.push_back(value->front());
      }
  // With slots 3 and 5 free and a key still pointing at 3, the answer is slot 5.
  for (const auto& entry : freeSlots)
    if (std::find(pointedAt.begin(), pointedAt.end(), entry.first) == pointedAt.end()) return entry;
  return std::nullopt;
}

std::shared_ptr<AdvancedKeyInfo> bindingOf(const Bindings& bindings, int key, int layer) {
  for (const auto& info : bindings) {
    // The same key may carry different bindings on different layers, so the layer has to match
    // first.
    if (info->fnLayer != layer) continue;
    if (info->srcKeyId == key) return info;
    const auto* socd = dynamic_cast<const SOCD*>(info.get());
    if (socd && socd->pairKeyId == key) return info;
  }
  return nullptr;
}

std::vector<Write> create(const std::shared_ptr<AdvancedKeyInfo>& info, std::span<const KeyInfo> keyRecords,
                          FreeSlotMap& freeSlots, Bindings& bindings) {
  freeSlots.take(info->advIndex);
  bindings.push_back(info);
  std::vector<Write> writes;
  if (const auto first = info->binding.key_data(0))
    pointAtSlot(keyRecords, info->srcKeyId, info->fnLayer, info->advIndex, *first);
  if (const auto* socd = dynamic_cast<const SOCD*>(info.get())) {
    if (const auto second = info->binding.key_data(1))
      pointAtSlot(keyRecords, socd->pairKeyId, info->fnLayer, info->advIndex, *second);
    // For an SOCD on keys 12 and 30 in slot 7 the list becomes key 30, key 12, slot 7.
    writes.push_back({Write::Target::key, socd->pairKeyId});
  }
  writes.push_back({Write::Target::key, info->srcKeyId});
  writes.push_back({Write::Target::slot, info->advIndex});
  return writes;
}

std::vector<Write> update(const AdvancedKeyInfo& info) { return {{Write::Target::slot, info.advIndex}}; }

std::vector<Write> remove(const std::shared_ptr<AdvancedKeyInfo>& info, std::span<const KeyInfo> keyRecords,
                          FreeSlotMap& freeSlots, Bindings& bindings) {
  freeSlots.put(info->advIndex, info->binding);
  // Compares the pointers, so it takes out this very object and not another binding with equal
  // contents.
  std::erase(bindings, info);
  std::vector<int> changed = AdvancedKey::removeBinding(*info, keyRecords);
  // Source key first from the model; the device gets the pair key first.
  std::reverse(changed.begin(), changed.end());
  std::vector<Write> writes;
  for (int key : changed) writes.push_back({Write::Target::key, key});
  return writes;
}

}  // namespace advanced_key
