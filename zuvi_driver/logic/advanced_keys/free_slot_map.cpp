/*
 * Keeps slot records in a list in insertion order, with at most one entry per slot. put() searches
 * before it appends to hold that rule, and take() removes the entry it hands out.
 */
#include "logic/advanced_keys/free_slot_map.hpp"

#include <algorithm>

FreeSlotMap FreeSlotMap::fromSlots(std::span<const AdvancedKeyBinding> table) {
  FreeSlotMap map;
  // The deep copy keeps edits to a taken record out of `table`.
  for (std::size_t slot = 0; slot < table.size(); ++slot) map.put(int(slot), table[slot].deep_clone());
  return map;
}

void FreeSlotMap::put(int slot, AdvancedKeyBinding binding) {
  if (const auto entry = find(slot); entry != entries_.end()) {
    entry->second = std::move(binding);
    return;
  }
  entries_.emplace_back(slot, std::move(binding));
}

std::optional<FreeSlotMap::AdvancedKeyBinding> FreeSlotMap::take(int slot) {
  const auto entry = find(slot);
  if (entry == entries_.end()) return std::nullopt;
  // Moved out before the erase, which destroys the entry; the remaining slots keep their order.
  AdvancedKeyBinding binding = std::move(entry->second);
  entries_.erase(entry);
  return binding;
}

bool FreeSlotMap::contains(int slot) const {
  return std::any_of(entries_.begin(), entries_.end(), [slot](const Entry& entry) { return entry.first == slot; });
}

std::vector<FreeSlotMap::Entry>::iterator FreeSlotMap::find(int slot) {
  return std::find_if(entries_.begin(), entries_.end(), [slot](const Entry& entry) { return entry.first == slot; });
}
