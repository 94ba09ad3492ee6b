// The key page's write of an edit without a window: the advanced key an
// edited key carries on the edited layer is undone in memory first, its other
// key gets its own function back, the edit stays, and the keys go out in the
// order the device must get them.
#include <gtest/gtest.h>

#include "../advanced_keys/advanced_keys_test_support.hpp"
#include "logic/advanced_keys/advanced_key.hpp"
#include "logic/advanced_keys/free_slot_map.hpp"
#include "pages/key_config/key_config_model.hpp"

namespace {

using namespace advanced_keys_test;

struct Board {
  std::vector<KeyInfo> keys;
  FreeSlotMap freeSlots;
  key_config::AdvancedKeys advancedKeys;

  Board(const std::vector<std::vector<Fn>>& layout, const std::vector<Slot>& slotTable) : keys(records(layout)) {
    std::vector<AdvancedKeyBinding> table;
    for (const Slot& slot : slotTable) table.push_back(slotRecord(slot));
    freeSlots = FreeSlotMap::fromSlots(table);
    const std::vector<std::optional<int>> strokes;
    advancedKeys = AdvancedKey::getAllBindings(keys, freeSlots, strokes);
  }
  // The user's edit of `key` on `layer`, made in place as the panel does.
  void edit(int key, int layer, const Fn& fn) {
    const Bytes entry = fn.bytes();
    keys[std::size_t(key)].key_fn()[std::size_t(layer)].key_val(Bytes(entry.begin() + 4, entry.end()));
    keys[std::size_t(key)].key_fn()[std::size_t(layer)].key_mode(fn.mode);
  }
  std::vector<int> write(std::vector<int> edited, int layer) {
    return key_config::prepareWrite(edited, layer, keys, advancedKeys, freeSlots);
  }
};

Slot socd(std::uint8_t a, std::uint8_t b, const Fn& fnA, const Fn& fnB) {
  Slot slot{3, std::uint8_t(a ^ b)};
  slot.functions = {fnA, fnB, Fn{}, Fn{}};
  return slot;
}

TEST(KeyConfigWrite, EditingAnSocdKeyGivesBothKeysBackAndKeepsTheEdit) {
  auto layout = board(8, 2);
  layout[3][0] = advanced(0);
  layout[7][0] = advanced(0);
  Board board(layout, {socd(3, 7, key(0x20), key(0x21)), Slot{}});
  ASSERT_EQ(board.advancedKeys.size(), 1u);

  board.edit(3, 0, Fn{3, {0xE9, 0, 0, 0}});
  EXPECT_EQ(board.write({3}, 0), (std::vector<int>{7, 3}));

  EXPECT_EQ(bindingBytes(board.keys[3], 0), (Fn{3, {0xE9, 0, 0, 0}}.bytes()));
  EXPECT_EQ(bindingBytes(board.keys[7], 0), key(0x21).bytes());
  EXPECT_TRUE(board.advancedKeys.empty());
  // The slot is free again, after those that were free before.
  ASSERT_EQ(board.freeSlots.size(), 2u);
  EXPECT_EQ(std::prev(board.freeSlots.end())->first, 0);
}

TEST(KeyConfigWrite, BothSocdKeysEditedTogetherKeepTheirEdits) {
  auto layout = board(8, 1);
  layout[3][0] = advanced(0);
  layout[7][0] = advanced(0);
  Board board(layout, {socd(3, 7, key(0x20), key(0x21))});
  board.edit(3, 0, key(0x30));
  board.edit(7, 0, key(0x31));
  EXPECT_EQ(board.write({3, 7}, 0), (std::vector<int>{7, 3, 7}));
  EXPECT_EQ(bindingBytes(board.keys[3], 0), key(0x30).bytes());
  EXPECT_EQ(bindingBytes(board.keys[7], 0), key(0x31).bytes());
}

TEST(KeyConfigWrite, AnAdvancedKeyOnAnotherLayerStays) {
  auto layout = board(4, 6);
  layout[2][5] = advanced(0);
  Slot modTap{2};
  modTap.functions[0] = key(0x10);
  Board board(layout, {modTap});
  ASSERT_EQ(board.advancedKeys.size(), 1u);

  board.edit(2, 1, key(0x11));
  EXPECT_EQ(board.write({2}, 1), (std::vector<int>{2}));
  EXPECT_EQ(board.advancedKeys.size(), 1u);
  EXPECT_EQ(bindingBytes(board.keys[2], 5), advanced(0).bytes());

  // Edited on its own layer, the sixth, it goes.
  board.edit(2, 5, key(0x12));
  EXPECT_EQ(board.write({2}, 5), (std::vector<int>{2}));
  EXPECT_TRUE(board.advancedKeys.empty());
  EXPECT_EQ(bindingBytes(board.keys[2], 5), key(0x12).bytes());
  EXPECT_TRUE(board.freeSlots.contains(0));
}

TEST(KeyConfigWrite, FnLayerCountIsTheFirstRecords) {
  EXPECT_EQ(key_config::fnLayerCount(records(board(3, 6))), 6);
  EXPECT_EQ(key_config::fnLayerCount({}), 0);
}

}  // namespace
