#pragma once
// What the advanced-key page does with its records, without widgets: the
// four kinds as the menu offers them, the keys a running assignment step has
// collected, the binding an assignment step makes once it has its keys, and
// the records each change writes, in the order the device gets them.
//
// A key stands here for its index in the key records (a drawn key's value).
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "logic/advanced_keys/advanced_key_info.hpp"
#include "logic/advanced_keys/free_slot_map.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

namespace advanced_key {

using KeyInfo = zuvi::api::zuvi_device::structures::KeyInfo;
using KeyData = zuvi::api::zuvi_device::structures::KeyData;
using AdvancedKeyBinding = zuvi::api::zuvi_device::structures::AdvancedKeyBinding;
using Bindings = std::vector<std::shared_ptr<AdvancedKeyInfo>>;

// The kinds in the menu's order; the number is the menu position.
enum class Kind { dks = 0, modTap = 1, socd = 2, toggleKey = 3 };
inline constexpr int kKindCount = 4;

std::optional<Kind> kindOf(const AdvancedKeyInfo& info);
// How many keys an assignment step of `kind` collects.
int keysOf(Kind kind);

// The keys an assignment step has collected, one slot per key it needs; an
// empty slot waits for a key.
using SelectionSlots = std::vector<std::optional<int>>;

// Follows the keyboard's selected list: a key no longer selected leaves its
// slot empty (the others keep theirs), a newly selected key takes the first
// empty slot and is dropped when there is none.
void followSelection(SelectionSlots& collected, std::span<const int> selected);

// The binding an assignment step of `kind` makes in `binding` (slot `slot`)
// once every slot holds a key, with its kind's defaults: the source key's
// function on `layer` as its first function, an SOCD's keys ordered lower
// first. `strokes`: the keys' analog strokes in 0.05 mm (none, or no entry,
// when unknown). nullptr while a slot is empty.
std::shared_ptr<AdvancedKeyInfo> completeStep(Kind kind, const SelectionSlots& collected,
                                              std::span<const KeyInfo> keyRecords,
                                              std::span<const std::optional<int>> strokes, int layer, int slot,
                                              AdvancedKeyBinding binding);

// The free slot a new binding takes: the first of `freeSlots` that no key
// points at. A slot that one key of a broken SOCD still points at counts as
// free when decoded, but a binding put there would be claimed by that key
// too. None when there is no such slot.
std::optional<FreeSlotMap::Entry> slotForNewBinding(const FreeSlotMap& freeSlots,
                                                    std::span<const KeyInfo> keyRecords);

// The advanced key that `key` carries on `layer`, as its source key or as an
// SOCD's pair key; nullptr when none.
std::shared_ptr<AdvancedKeyInfo> bindingOf(const Bindings& bindings, int key, int layer);

// One record a change writes: a key record or a slot of the advanced-key
// table.
struct Write {
  enum class Target { key, slot };
  Target target;
  int index;
  bool operator==(const Write&) const = default;
};

// A new binding: its slot leaves the free slots and the binding joins the
// list; it takes full copies of its keys' functions on its layer (source key
// into key_data 0, an SOCD's pair key into key_data 1), and those keys point
// at its slot instead. The writes: the pair key, the source key, the slot.
std::vector<Write> create(const std::shared_ptr<AdvancedKeyInfo>& info, std::span<const KeyInfo> keyRecords,
                          FreeSlotMap& freeSlots, Bindings& bindings);

// An edited binding: only its slot is written.
std::vector<Write> update(const AdvancedKeyInfo& info);

// A removed binding: its keys get back, on its own layer only, the functions
// its slot holds for them; its slot returns to the free slots (at the end)
// and the binding leaves the list. The writes: the pair key, the source key;
// the slot is not written, since no key points at it any more.
std::vector<Write> remove(const std::shared_ptr<AdvancedKeyInfo>& info, std::span<const KeyInfo> keyRecords,
                          FreeSlotMap& freeSlots, Bindings& bindings);

}  // namespace advanced_key
