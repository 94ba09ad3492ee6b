// Undoing an advanced key: its keys get back, in memory, the functions its
// slot holds for them.
#include <gtest/gtest.h>

#include "advanced_keys_test_support.hpp"
#include "logic/advanced_keys/advanced_key.hpp"
#include "logic/advanced_keys/key_data_copy.hpp"
#include "logic/advanced_keys/socd.hpp"

using namespace advanced_keys_test;

namespace {

// Decodes `keys` against the slot table `table` and gives the one advanced key found.
std::shared_ptr<AdvancedKeyInfo> decodeOne(const std::vector<KeyInfo>& keyRecords,
                                           const std::vector<AdvancedKeyBinding>& table) {
  // Decodes a board with one advanced key, removes that key again and checks the key records byte
  // by byte. Decoding supplies the key's source, layer and slot contents, and removeBinding uses
  // them to write the stored functions over the pointers in the same records. It returns the
  // indexes of the keys it changed. Keys and layers outside the binding must come out as they went
  // in.
  FreeSlotMap freeSlots = FreeSlotMap::fromSlots(table);
  auto bindings = AdvancedKey::getAllBindings(keyRecords, freeSlots, {});
  EXPECT_EQ(bindings.size(), 1u);
  // The check above does not stop the test, so an empty result is turned into null for the
  // caller's ASSERT_TRUE to catch.
  return bindings.empty() ? nullptr : bindings[0];
}

TEST(AdvancedKeyRemove, OneKeyKindsGetTheirFirstFunctionBackWhole) {
  // The previous function with reserved bytes of its own, which come back too.
  const Fn previous = key(0x2C, 0x5A);
  // Mode 3 is missing because SOCD gives functions back to two keys and has a test of its own.
  for (std::uint8_t mode : {1, 2, 4}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    auto keys = board(4, 3);
    keys[2][1] = advanced(0);
    const std::vector<KeyInfo> keyRecords = records(keys);
    // Usages 0x10 and 0x11 are decoys: they would turn up in the key if a binding other than the
    // first were restored.
    const auto info = decodeOne(keyRecords, {slotRecord(Slot{mode, 0, {previous, key(0x10), key(0x11)}})});
    ASSERT_TRUE(info);

    EXPECT_EQ(AdvancedKey::removeBinding(*info, keyRecords), (std::vector<int>{2}));

    // The reserved 0x5A has to arrive as well. KeyDatExtension::copyFrom would not do here, as it
    // keeps the target's reserved bytes, which are 0 in the pointer.
    EXPECT_EQ(bindingBytes(keyRecords[2], 1), previous.bytes());
    // The records own copies of these bytes, so keys still holds the state before the removal.
    for (int layer : {0, 2}) EXPECT_EQ(bindingBytes(keyRecords[2], layer), keys[2][std::size_t(layer)].bytes());
    for (std::size_t k : {0u, 1u, 3u}) EXPECT_EQ(keyRecords[k].into_vec(), keyRecord(keys[k]).into_vec());
  }
}

TEST(AdvancedKeyRemove, SocdGivesBothKeysTheirFunctionsSourceFirst) {
  auto keys = board(9, 2);
  keys[3][1] = advanced(0);
  keys[7][1] = advanced(0);
  const std::vector<KeyInfo> keyRecords = records(keys);
  // The first function belongs to the source, the lower key 3, and the second to its pair, key 7.
  // Swapping them would give each key the other's usage.
  const auto info = decodeOne(keyRecords, {slotRecord(Slot{3, 3 ^ 7, {key(0x1A), key(0x16)}})});
  ASSERT_TRUE(info);

  EXPECT_EQ(AdvancedKey::removeBinding(*info, keyRecords), (std::vector<int>{3, 7}));

  EXPECT_EQ(bindingBytes(keyRecords[3], 1), key(0x1A).bytes());
  EXPECT_EQ(bindingBytes(keyRecords[7], 1), key(0x16).bytes());
  EXPECT_EQ(bindingBytes(keyRecords[3], 0), keys[3][0].bytes());
  EXPECT_EQ(bindingBytes(keyRecords[7], 0), keys[7][0].bytes());
}

TEST(AdvancedKeyRemove, ModTapWhoseFirstFunctionWasChangedGivesTheNewOne) {
  auto keys = board(4, 2);
  keys[1][0] = advanced(0);
  const std::vector<KeyInfo> keyRecords = records(keys);
  const auto info = decodeOne(keyRecords, {slotRecord(Slot{2, 0, {key(5), key(0xE1)}})});
  ASSERT_TRUE(info);
  // The editor drops another key into the first box.
  KeyDatExtension::copyFrom(*info->binding.key_data(0), keyData(key(0x29)));

  // Reads the slot as it is now: the edit above went into the slot's own bytes, so usage 0x29
  // comes back and not the 5 it held when decoded.
  AdvancedKey::removeBinding(*info, keyRecords);

  EXPECT_EQ(bindingBytes(keyRecords[1], 0), key(0x29).bytes());
}

// Layer 5 needs a record of 16 + 6 * 8 = 64 bytes; the restore has to find the binding at byte 56
// and leave the five before it alone.
TEST(AdvancedKeyRemove, BindingOnTheSixthLayerIsUndone) {
  auto keys = board(3, 6);
  keys[2][5] = advanced(0);
  const std::vector<KeyInfo> keyRecords = records(keys);
  const auto info = decodeOne(keyRecords, {slotRecord(Slot{4, 0, {key(0x39, 3)}})});
  ASSERT_TRUE(info);
  ASSERT_EQ(info->fnLayer, 5);

  EXPECT_EQ(AdvancedKey::removeBinding(*info, keyRecords), (std::vector<int>{2}));

  EXPECT_EQ(bindingBytes(keyRecords[2], 5), key(0x39, 3).bytes());
  for (int layer = 0; layer < 5; ++layer)
    EXPECT_EQ(bindingBytes(keyRecords[2], layer), keys[2][std::size_t(layer)].bytes()) << "layer " << layer;
}

}  // namespace
