// The advanced-key page without a window: the keys an assignment step
// collects as the selection changes, the binding a step makes, and the
// records each change writes and the order the device gets them in.
#include <gtest/gtest.h>

#include "../advanced_keys/advanced_keys_test_support.hpp"
#include "logic/advanced_keys/advanced_key.hpp"
#include "logic/advanced_keys/dynamic_keystroke.hpp"
#include "logic/advanced_keys/mod_tap.hpp"
#include "logic/advanced_keys/socd.hpp"
#include "logic/advanced_keys/toggle_key.hpp"
#include "pages/advanced_key/advanced_key_model.hpp"

namespace {

using namespace advanced_keys_test;
using advanced_key::Kind;
using advanced_key::SelectionSlots;
using advanced_key::Write;

constexpr Write keyWrite(int key) { return {Write::Target::key, key}; }
constexpr Write slotWrite(int slot) { return {Write::Target::slot, slot}; }

struct Board {
  std::vector<KeyInfo> keys;
  FreeSlotMap freeSlots;
  advanced_key::Bindings bindings;

  Board(const std::vector<std::vector<Fn>>& layout, std::size_t slotCount) : keys(records(layout)) {
    std::vector<AdvancedKeyBinding> table;
    for (std::size_t i = 0; i < slotCount; ++i) table.push_back(slotRecord(Slot{}));
    freeSlots = FreeSlotMap::fromSlots(table);
    const std::vector<std::optional<int>> strokes;
    bindings = AdvancedKey::getAllBindings(keys, freeSlots, strokes);
  }

  // What an assignment step of `kind` on `selected` makes in the first free
  // slot, created as the page creates it.
  std::shared_ptr<AdvancedKeyInfo> make(Kind kind, const SelectionSlots& selected, int layer,
                                        std::vector<Write>* writes = nullptr,
                                        const std::vector<std::optional<int>>& strokes = {}) {
    const auto& [slot, binding] = *freeSlots.begin();
    auto info = advanced_key::completeStep(kind, selected, keys, strokes, layer, slot, binding);
    if (!info) return nullptr;
    const auto made = advanced_key::create(info, keys, freeSlots, bindings);
    if (writes) *writes = made;
    return info;
  }
};

TEST(AdvancedKeySelection, SlotsFollowTheKeyboardsSelection) {
  struct Case {
    const char* name;
    SelectionSlots before;
    std::vector<int> selected;
    SelectionSlots after;
  };
  const Case cases[] = {
      {"first key", {std::nullopt, std::nullopt}, {4}, {4, std::nullopt}},
      {"second key", {4, std::nullopt}, {4, 9}, {4, 9}},
      {"a deselected key leaves a gap the others keep", {4, 9}, {9}, {std::nullopt, 9}},
      {"the next key fills the gap", {std::nullopt, 9}, {9, 12}, {12, 9}},
      {"a key beyond the collected is dropped", {4}, {4, 9}, {4}},
      {"nothing selected", {4, 9}, {}, {std::nullopt, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectionSlots collected = c.before;
    advanced_key::followSelection(collected, c.selected);
    EXPECT_EQ(collected, c.after);
  }
}

TEST(AdvancedKeyStep, MakesNothingUntilEverySlotHoldsAKey) {
  Board pad(board(4, 2), 2);
  const auto& [slot, binding] = *pad.freeSlots.begin();
  EXPECT_EQ(advanced_key::completeStep(Kind::socd, {1, std::nullopt}, pad.keys, {}, 0, slot, binding), nullptr);
  EXPECT_EQ(advanced_key::completeStep(Kind::modTap, {std::nullopt}, pad.keys, {}, 0, slot, binding), nullptr);
  EXPECT_EQ(advanced_key::completeStep(Kind::dks, {}, pad.keys, {}, 0, slot, binding), nullptr);
}

TEST(AdvancedKeyStep, EachKindTakesTheKeysFunctionOnTheStepsLayerAndItsDefaults) {
  Board pad(board(4, 3), 4);
  const auto dks = std::dynamic_pointer_cast<DynamicKeystroke>(pad.make(Kind::dks, {2}, 1, nullptr, {80, 80, 60}));
  ASSERT_NE(dks, nullptr);
  EXPECT_EQ(dks->srcKeyId, 2);
  EXPECT_EQ(dks->fnLayer, 1);
  EXPECT_DOUBLE_EQ(dks->stroke, 3.0);
  EXPECT_DOUBLE_EQ(dks->deepth0(), 1.3);
  EXPECT_DOUBLE_EQ(dks->deepth1(), 3.7);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(dks->behaviorInfo()[k], 0);

  const auto modTap = std::dynamic_pointer_cast<ModTap>(pad.make(Kind::modTap, {0}, 2));
  ASSERT_NE(modTap, nullptr);
  EXPECT_EQ(modTap->delay(), 23);
  const auto toggle = std::dynamic_pointer_cast<ToggleKey>(pad.make(Kind::toggleKey, {1}, 0));
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->delay(), 23);
  // The step's layer decides the function kept: usage 30 + layer above 0.
  EXPECT_EQ(Bytes(modTap->binding.key_data(0)->into_vec()), key(32).bytes());
  EXPECT_EQ(Bytes(toggle->binding.key_data(0)->into_vec()), key(5).bytes());
}

TEST(AdvancedKeyStep, AKeyWithoutAnAnalogStrokeTravelsFourMillimetres) {
  Board pad(board(4, 1), 1);
  const auto dks = std::dynamic_pointer_cast<DynamicKeystroke>(pad.make(Kind::dks, {3}, 0, nullptr, {80}));
  ASSERT_NE(dks, nullptr);
  EXPECT_DOUBLE_EQ(dks->stroke, 4.0);
}

TEST(AdvancedKeyStep, SocdTakesTheLowerKeyAsSourceWhicheverWasSelectedFirst) {
  Board pad(board(12, 1), 1);
  const auto socd = std::dynamic_pointer_cast<SOCD>(pad.make(Kind::socd, {9, 4}, 0));
  ASSERT_NE(socd, nullptr);
  EXPECT_EQ(socd->srcKeyId, 4);
  EXPECT_EQ(socd->pairKeyId, 9);
  EXPECT_EQ(socd->binding.bind_key(), 4 ^ 9);
  EXPECT_EQ(socd->socdMode(), 3);
  EXPECT_EQ(socd->bottomBehavior(), 0);
}

TEST(AdvancedKeyWrites, CreatingPointsTheKeysAtTheSlotAndWritesThePairKeyFirst) {
  auto layout = board(10, 2);
  layout[3][0] = key(0x10, /*reserved=*/0x55);
  Board pad(layout, 3);
  std::vector<Write> writes;
  const auto socd = pad.make(Kind::socd, {7, 3}, 0, &writes);
  ASSERT_NE(socd, nullptr);
  EXPECT_EQ(socd->advIndex, 0);
  EXPECT_EQ(writes, (std::vector<Write>{keyWrite(7), keyWrite(3), slotWrite(0)}));
  // The slot keeps whole copies of the keys' functions, reserved bytes too.
  EXPECT_EQ(Bytes(socd->binding.key_data(0)->into_vec()), key(0x10, 0x55).bytes());
  EXPECT_EQ(Bytes(socd->binding.key_data(1)->into_vec()), key(4 + 7).bytes());
  // The keys point at the slot and keep their reserved bytes.
  EXPECT_EQ(bindingBytes(pad.keys[3], 0), advanced(0, 0x55).bytes());
  EXPECT_EQ(bindingBytes(pad.keys[7], 0), advanced(0).bytes());
  EXPECT_EQ(bindingBytes(pad.keys[3], 1), key(31).bytes());
  EXPECT_FALSE(pad.freeSlots.contains(0));
  ASSERT_EQ(pad.bindings.size(), 1u);
  EXPECT_EQ(pad.bindings.front(), socd);

  // A one-key kind writes its key, then the slot; the next free slot is 1.
  const auto dks = pad.make(Kind::dks, {5}, 1, &writes);
  ASSERT_NE(dks, nullptr);
  EXPECT_EQ(dks->advIndex, 1);
  EXPECT_EQ(writes, (std::vector<Write>{keyWrite(5), slotWrite(1)}));
  EXPECT_EQ(bindingBytes(pad.keys[5], 1), advanced(1).bytes());
  EXPECT_EQ(bindingBytes(pad.keys[5], 0), key(4 + 5).bytes());
}

TEST(AdvancedKeyWrites, UpdatingWritesOnlyTheSlot) {
  Board pad(board(4, 1), 2);
  const auto toggle = pad.make(Kind::toggleKey, {2}, 0);
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(advanced_key::update(*toggle), (std::vector<Write>{slotWrite(0)}));
}

TEST(AdvancedKeyWrites, RemovingRestoresItsOwnLayerOnlyAndWritesTheKeysPairFirst) {
  // Keys 2 and 6 carry an SOCD on layer 1; key 2 also a mod-tap on layer 0.
  Board pad(board(8, 2), 4);
  const auto modTap = pad.make(Kind::modTap, {2}, 0);
  const auto socd = pad.make(Kind::socd, {6, 2}, 1);
  ASSERT_NE(modTap, nullptr);
  ASSERT_NE(socd, nullptr);

  const auto writes = advanced_key::remove(socd, pad.keys, pad.freeSlots, pad.bindings);
  EXPECT_EQ(writes, (std::vector<Write>{keyWrite(6), keyWrite(2)}));
  EXPECT_EQ(bindingBytes(pad.keys[2], 1), key(31).bytes());
  EXPECT_EQ(bindingBytes(pad.keys[6], 1), key(31).bytes());
  // The other layer keeps its advanced key.
  EXPECT_EQ(bindingBytes(pad.keys[2], 0), advanced(0).bytes());
  ASSERT_EQ(pad.bindings.size(), 1u);
  EXPECT_EQ(pad.bindings.front(), modTap);
  // The slot is free again, after those that were free before.
  ASSERT_EQ(pad.freeSlots.size(), 3u);
  EXPECT_EQ(std::prev(pad.freeSlots.end())->first, 1);

  // A mod-tap whose first function was changed gives the key the new one.
  modTap->binding.key_data(0)->key_val(Bytes{0, 0x2C, 0, 0});
  EXPECT_EQ(advanced_key::remove(modTap, pad.keys, pad.freeSlots, pad.bindings),
            (std::vector<Write>{keyWrite(2)}));
  EXPECT_EQ(bindingBytes(pad.keys[2], 0), key(0x2C).bytes());
  EXPECT_TRUE(pad.bindings.empty());
}

TEST(AdvancedKeySlots, ANewBindingTakesTheFirstFreeSlotNoKeyPointsAt) {
  // Key 1 is the one half of an SOCD in slot 0: decoding leaves the slot
  // free, but the key still points at it.
  auto layout = board(4, 1);
  layout[1][0] = advanced(0);
  std::vector<AdvancedKeyBinding> table{slotRecord(Slot{3, 1}), slotRecord(Slot{}), slotRecord(Slot{})};
  FreeSlotMap freeSlots = FreeSlotMap::fromSlots(table);
  const std::vector<KeyInfo> keys = records(layout);
  const std::vector<std::optional<int>> strokes;
  EXPECT_TRUE(AdvancedKey::getAllBindings(keys, freeSlots, strokes).empty());
  ASSERT_TRUE(freeSlots.contains(0));
  const auto slot = advanced_key::slotForNewBinding(freeSlots, keys);
  ASSERT_TRUE(slot.has_value());
  EXPECT_EQ(slot->first, 1);

  FreeSlotMap none;
  EXPECT_FALSE(advanced_key::slotForNewBinding(none, keys).has_value());
}

TEST(AdvancedKeyBindings, AKeyIsFoundAsSourceOrAsPairKeyOnItsLayerOnly) {
  Board pad(board(8, 2), 4);
  const auto socd = pad.make(Kind::socd, {1, 5}, 1);
  ASSERT_NE(socd, nullptr);
  EXPECT_EQ(advanced_key::bindingOf(pad.bindings, 1, 1), socd);
  EXPECT_EQ(advanced_key::bindingOf(pad.bindings, 5, 1), socd);
  EXPECT_EQ(advanced_key::bindingOf(pad.bindings, 5, 0), nullptr);
  EXPECT_EQ(advanced_key::bindingOf(pad.bindings, 2, 1), nullptr);
}

}  // namespace
