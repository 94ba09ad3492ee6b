// The free advanced-key slots, in the order they were put in.
#include <gtest/gtest.h>

#include "advanced_keys_test_support.hpp"
#include "logic/advanced_keys/free_slot_map.hpp"

using namespace advanced_keys_test;

namespace {

// Checks that the free slots form an ordered map: iteration follows the order of insertion, not
// the slot number. Taking a slot removes its entry and hands out the record, and putting it back
// appends it unless the slot is still free. The order matters because the decoder's tests expect
// returned slots behind the untouched ones.
std::vector<int> slotsOf(const FreeSlotMap& map) {
  std::vector<int> list;
  for (const auto& [slot, record] : map) list.push_back(slot);
  return list;
}

std::vector<AdvancedKeyBinding> table(int count) {
  std::vector<AdvancedKeyBinding> list;
  // The mode equals the slot number, so a record can be matched to its slot after the order has
  // changed.
  for (int i = 0; i < count; ++i) list.push_back(slotRecord(Slot{std::uint8_t(i)}));
  return list;
}

TEST(FreeSlotMap, BuiltInSlotOrderFromCopies) {
  const std::vector<AdvancedKeyBinding> list = table(3);
  const FreeSlotMap map = FreeSlotMap::fromSlots(list);
  EXPECT_EQ(slotsOf(map), (std::vector<int>{0, 1, 2}));
  // Written through the map's record; the table's record must still read 0, so the two do not
  // share bytes.
  map.begin()->second.mode(9);
  EXPECT_EQ(list[0].mode(), 0);
}

TEST(FreeSlotMap, SlotGivenBackGoesToTheEnd) {
  FreeSlotMap map = FreeSlotMap::fromSlots(table(4));
  const auto first = map.take(map.begin()->first);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->mode(), 0);
  const auto third = map.take(2);
  ASSERT_TRUE(third);
  EXPECT_EQ(slotsOf(map), (std::vector<int>{1, 3}));

  // Put back as 2, then 0, so they follow 1 and 3 in that order and not by number.
  map.put(2, *third);
  map.put(0, *first);
  EXPECT_EQ(slotsOf(map), (std::vector<int>{1, 3, 2, 0}));
  // Indexing is by position: the third entry is slot 2 with its own record.
  EXPECT_EQ(map.begin()[2].second.mode(), 2);
}

TEST(FreeSlotMap, PutOfAFreeSlotKeepsItsPlace) {
  FreeSlotMap map = FreeSlotMap::fromSlots(table(3));
  // Replaces the record with mode 7 in the middle of the order, without moving the slot to the
  // end.
  map.put(1, slotRecord(Slot{7}));
  EXPECT_EQ(slotsOf(map), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(map.begin()[1].second.mode(), 7);
}

TEST(FreeSlotMap, TakingASlotNotFreeGivesNothing) {
  FreeSlotMap map = FreeSlotMap::fromSlots(table(2));
  ASSERT_TRUE(map.take(1));
  // A slot already taken and one that was never in the table both give an empty result, and
  // neither attempt changes the size.
  EXPECT_FALSE(map.take(1));
  EXPECT_FALSE(map.take(5));
  EXPECT_FALSE(map.contains(1));
  EXPECT_TRUE(map.contains(0));
  EXPECT_EQ(map.size(), 1u);
}

}  // namespace
