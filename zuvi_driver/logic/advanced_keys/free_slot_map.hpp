#pragma once
// The advanced-key slots no key points at, by slot index, in the order they
// were put in: built in slot order from the device's table, a page takes the
// first and a slot given back goes to the end. A handful of entries, kept
// in a plain list.
#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "zuvi/api/zuvi_device/structures/key_info.hpp"

class FreeSlotMap {
 public:
  using AdvancedKeyBinding = zuvi::api::zuvi_device::structures::AdvancedKeyBinding;
  using Entry = std::pair<int, AdvancedKeyBinding>;  // slot index, record

  FreeSlotMap() = default;
  // Every slot of the device's table (list position = slot index), each a
  // deep copy, ascending.
  static FreeSlotMap fromSlots(std::span<const AdvancedKeyBinding> table);

  // A slot not yet in the map goes to the end; one in it keeps its place and
  // takes the new record.
  void put(int slot, AdvancedKeyBinding binding);
  // Removes a slot and gives its record; none when it is not in the map.
  std::optional<AdvancedKeyBinding> take(int slot);
  bool contains(int slot) const;

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry>::iterator find(int slot);

  std::vector<Entry> entries_;
};
