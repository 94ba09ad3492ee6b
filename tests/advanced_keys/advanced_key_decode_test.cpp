// Decoding the device's key records and slot table into advanced keys.
#include <gtest/gtest.h>

#include "advanced_keys_test_support.hpp"
#include "logic/advanced_keys/advanced_key.hpp"
#include "logic/advanced_keys/dynamic_keystroke.hpp"
#include "logic/advanced_keys/mod_tap.hpp"
#include "logic/advanced_keys/socd.hpp"
#include "logic/advanced_keys/toggle_key.hpp"

using namespace advanced_keys_test;

namespace {

using Bindings = std::vector<std::shared_ptr<AdvancedKeyInfo>>;

// Runs AdvancedKey::getAllBindings on small boards of key records and compares three results: the
// advanced keys it returns, the slots still in the free map, and the lines it logs. The fixture
// holds the slot table, the free map built from it and the records of the last decode, so a test
// can read their bytes afterwards. Decoding takes slots out of the map, so a test that decodes
// repeatedly or changes the table has to rebuild the map first. The concrete kind of a result is
// told by dynamic_cast.
std::string kindOf(const AdvancedKeyInfo& info) {
  if (dynamic_cast<const DynamicKeystroke*>(&info)) return "DKS";
  if (dynamic_cast<const ModTap*>(&info)) return "MT";
  if (dynamic_cast<const SOCD*>(&info)) return "SOCD";
  if (dynamic_cast<const ToggleKey*>(&info)) return "TK";
  return "?";
}

// Keeps the map's own iteration order and does not sort, so an expectation such as {0, 1, 3, 2}
// also shows that a slot was taken and put back.
std::vector<int> slotsOf(const FreeSlotMap& map) {
  std::vector<int> list;
  for (const auto& [slot, record] : map) list.push_back(slot);
  return list;
}

// Slots 0 to 3 of the four kinds in order (DKS, MT, SOCD, TK), each with a
// binding of its own so that a record can be told by its bytes.
std::vector<AdvancedKeyBinding> fourKinds() {
  std::vector<AdvancedKeyBinding> list;
  // The slot index is the mode less one: slot 0 gets mode 1 and usage 41, slot 3 gets mode 4 and
  // usage 44.
  for (std::uint8_t mode = 1; mode <= 4; ++mode) list.push_back(slotRecord(Slot{mode, 0, {key(40 + mode)}}));
  return list;
}

// Members are initialised in the order they are declared, so table has to stay above freeSlots,
// which is built from it.
class AdvancedKeyDecode : public ::testing::Test {
 protected:
  // Replaces keyRecords and uses up entries of freeSlots. The records stay in the fixture so that
  // a test can check the bytes after decoding.
  Bindings decode(const std::vector<std::vector<Fn>>& keys, std::vector<std::optional<int>> strokes = {}) {
    keyRecords = records(keys);
    return AdvancedKey::getAllBindings(keyRecords, freeSlots, strokes);
  }

  zuvi::testing::LogCapture log;
  std::vector<AdvancedKeyBinding> table = fourKinds();
  // Built once per test from the default table; assigning to table later does not reach it.
  FreeSlotMap freeSlots = FreeSlotMap::fromSlots(table);
  std::vector<KeyInfo> keyRecords;
};

TEST_F(AdvancedKeyDecode, NoAdvancedKeyLeavesEverySlotFree) {
  EXPECT_TRUE(decode(board(5, 4)).empty());
  EXPECT_EQ(slotsOf(freeSlots), (std::vector<int>{0, 1, 2, 3}));
  // Waits for delivery before reading the lines; without that, an empty list could just mean that
  // a line was still on its way.
  EXPECT_TRUE(deliveredLines(log).empty());
}

TEST_F(AdvancedKeyDecode, EachKindOfOneKeyTakesItsSlotAsItIs) {
  // SOCD is left out because its slot is bound by two keys, not one.
  const struct {
    int slot;
    const char* kind;
  } cases[] = {{0, "DKS"}, {1, "MT"}, {3, "TK"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // The pass before took a slot out, and the expected size of 3 counts from a full map of four.
    freeSlots = FreeSlotMap::fromSlots(table);
    auto keys = board(4, 3);
    keys[2][1] = advanced(std::uint8_t(c.slot));
    // Indexing by position works because a fresh map lists slots 0 to 3 in order. The bytes must
    // be read before decoding, which removes the entry.
    const Bytes slotBefore = freeSlots.begin()[c.slot].second.into_vec();

    const Bindings bindings = decode(keys);

    ASSERT_EQ(bindings.size(), 1u);
    const AdvancedKeyInfo& info = *bindings[0];
    EXPECT_EQ(kindOf(info), c.kind);
    EXPECT_EQ(info.advIndex, c.slot);
    EXPECT_EQ(info.srcKeyId, 2);
    EXPECT_EQ(info.fnLayer, 1);
    EXPECT_EQ(info.binding.into_vec(), slotBefore);
    EXPECT_FALSE(freeSlots.contains(c.slot));
    EXPECT_EQ(freeSlots.size(), 3u);
    // The key's own record still holds the pointer to the slot, not the function stored there.
    EXPECT_EQ(bindingBytes(keyRecords[2], 1), advanced(std::uint8_t(c.slot)).bytes());
    EXPECT_TRUE(log.wait_for("key 2 linked to adv key index " + std::to_string(c.slot)));
  }
  EXPECT_EQ(log.level_of("linked to adv key index"), zuvi::api::log::Level::debug);
}

// The SOCD slot's bind_key of 0x77 is not 2 ^ 5 = 7, the value SOCD::create would store for keys 2
// and 5, so a decode that rewrote it would show up in the byte comparison.
TEST_F(AdvancedKeyDecode, DecodingWritesNothing) {
  // A SOCD slot whose bind_key and options are no defaults, and a DKS.
  table[2] = slotRecord(Slot{3, 0x77, {key(9), key(10)}, {4, 1, 0, 0, 0, 0, 9, 9, 9, 9, 9, 9}});
  freeSlots = FreeSlotMap::fromSlots(table);
  auto keys = board(6, 2);
  keys[1][0] = advanced(0);
  keys[2][1] = advanced(2);
  keys[5][1] = advanced(2);
  // A separate set of records with its own bytes; decode() builds another set from the same keys,
  // so the two can be compared.
  const std::vector<KeyInfo> before = records(keys);
  std::vector<Bytes> slotsBefore;
  // Collected in map order from a full map, so position 0 is slot 0 and position 2 is slot 2 in
  // the checks below.
  for (const auto& [slot, record] : freeSlots) slotsBefore.push_back(record.into_vec());

  const Bindings bindings = decode(keys);

  ASSERT_EQ(bindings.size(), 2u);
  for (std::size_t k = 0; k < keyRecords.size(); ++k) EXPECT_EQ(keyRecords[k].into_vec(), before[k].into_vec());
  EXPECT_EQ(bindings[0]->binding.into_vec(), slotsBefore[0]);
  EXPECT_EQ(bindings[1]->binding.into_vec(), slotsBefore[2]);
  // The reference form of dynamic_cast throws on a wrong kind, which fails the test.
  const auto& socd = dynamic_cast<const SOCD&>(*bindings[1]);
  EXPECT_EQ(socd.socdMode(), 4);
  EXPECT_EQ(socd.bottomBehavior(), 1);
}

TEST_F(AdvancedKeyDecode, SecondKeyOnATakenSlotGetsNothing) {
  // Keys are walked before layers: the first key met keeps the slot.
  const struct {
    const char* name;
    int slot;
    int firstKey, firstLayer;
    int secondKey, secondLayer;
  } cases[] = {
      {"DKS, lower key on a higher layer", 0, 1, 3, 4, 0},
      {"MT, one key on two layers", 1, 2, 1, 2, 3},
      {"TK, neighbouring keys", 3, 0, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A capture for this case alone: level_of below searches without a slot number and would also
    // match the warning of an earlier case.
    zuvi::testing::LogCapture caseLog;
    freeSlots = FreeSlotMap::fromSlots(table);
    auto keys = board(5, 4);
    keys[std::size_t(c.firstKey)][std::size_t(c.firstLayer)] = advanced(std::uint8_t(c.slot));
    keys[std::size_t(c.secondKey)][std::size_t(c.secondLayer)] = advanced(std::uint8_t(c.slot));

    const Bindings bindings = decode(keys);

    ASSERT_EQ(bindings.size(), 1u);
    // In the first case key 1 on layer 3 wins over key 4 on layer 0. A walk by layers first would
    // meet key 4 first and fail here.
    EXPECT_EQ(bindings[0]->srcKeyId, c.firstKey);
    EXPECT_EQ(bindings[0]->fnLayer, c.firstLayer);
    EXPECT_FALSE(freeSlots.contains(c.slot));
    // The second key keeps pointing at the slot.
    EXPECT_EQ(bindingBytes(keyRecords[std::size_t(c.secondKey)], c.secondLayer),
              advanced(std::uint8_t(c.slot)).bytes());
    EXPECT_TRUE(caseLog.wait_for("invalid adv key index " + std::to_string(c.slot)));
    EXPECT_EQ(caseLog.level_of("invalid adv key index"), zuvi::api::log::Level::warning);
  }
}

// Slot 40 was never in the map of four. It gets the same warning as a slot already taken, since in
// both cases the index is not free.
TEST_F(AdvancedKeyDecode, PointerPastTheTableGetsNothing) {
  auto keys = board(3, 2);
  keys[1][1] = advanced(40);
  EXPECT_TRUE(decode(keys).empty());
  EXPECT_EQ(slotsOf(freeSlots), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(log.wait_for("invalid adv key index 40"));
}

TEST_F(AdvancedKeyDecode, SocdTakesTheLowerKeyAsSourceAndCompletesAtItsSecondKey) {
  auto keys = board(9, 2);
  keys[7][1] = advanced(2);
  keys[5][0] = advanced(1);
  keys[3][1] = advanced(2);
  keys[8][1] = advanced(3);

  // The walk goes 3, 5, 7, 8. Key 3 opens the SOCD pair, key 5 yields MT, key 7 completes the pair
  // and key 8 yields TK, which gives the order MT, SOCD, TK.
  const Bindings bindings = decode(keys);

  ASSERT_EQ(bindings.size(), 3u);
  EXPECT_EQ(kindOf(*bindings[0]), "MT");
  EXPECT_EQ(kindOf(*bindings[1]), "SOCD");
  EXPECT_EQ(kindOf(*bindings[2]), "TK");
  const auto& socd = dynamic_cast<const SOCD&>(*bindings[1]);
  EXPECT_EQ(socd.srcKeyId, 3);
  EXPECT_EQ(socd.pairKeyId, 7);
  EXPECT_EQ(socd.fnLayer, 1);
  EXPECT_EQ(socd.advIndex, 2);
  EXPECT_EQ(slotsOf(freeSlots), (std::vector<int>{0}));
}

// The mismatch is found at the second half, which is why the message names key 7 and layer 2
// before key 3 and layer 0. Slot 2 then belongs to no binding and is not put back either.
TEST_F(AdvancedKeyDecode, SocdHalvesOnDifferentLayersAreNeitherBoundNorFree) {
  auto keys = board(9, 3);
  keys[3][0] = advanced(2);
  keys[7][2] = advanced(2);

  EXPECT_TRUE(decode(keys).empty());

  EXPECT_EQ(slotsOf(freeSlots), (std::vector<int>{0, 1, 3}));
  EXPECT_TRUE(log.wait_for("invalid adv key binding! pair fn is not same. adv: 2, key: 7 3, fn: 2 0"));
  EXPECT_EQ(log.level_of("pair fn is not same"), zuvi::api::log::Level::warning);
  EXPECT_EQ(bindingBytes(keyRecords[3], 0), advanced(2).bytes());
  EXPECT_EQ(bindingBytes(keyRecords[7], 2), advanced(2).bytes());
}

// Unlike the pair on different layers, a lone half gives its slot back.
TEST_F(AdvancedKeyDecode, SocdWithOneKeyStaysFreeAtTheEnd) {
  auto keys = board(6, 2);
  keys[4][1] = advanced(2);

  EXPECT_TRUE(decode(keys).empty());

  // Put back for a second key that never came, behind the other slots.
  EXPECT_EQ(slotsOf(freeSlots), (std::vector<int>{0, 1, 3, 2}));
  EXPECT_TRUE(log.wait_for("invalid quick tap adv key binding! no pair key. adv: 2, key: 4, fn: 1"));
  EXPECT_EQ(log.level_of("no pair key"), zuvi::api::log::Level::warning);
  EXPECT_EQ(bindingBytes(keyRecords[4], 1), advanced(2).bytes());
}

// Slot 1 is taken and, its mode being unknown, put back last: {0, 2, 3, 1}. The walk goes on, and
// key 2 takes slot 0, leaving {2, 3, 1}.
TEST_F(AdvancedKeyDecode, SlotOfAnUnknownKindStaysFree) {
  table[1] = slotRecord(Slot{9});
  freeSlots = FreeSlotMap::fromSlots(table);
  auto keys = board(3, 1);
  keys[0][0] = advanced(1);
  keys[2][0] = advanced(0);

  const Bindings bindings = decode(keys);

  ASSERT_EQ(bindings.size(), 1u);
  EXPECT_EQ(kindOf(*bindings[0]), "DKS");
  EXPECT_EQ(slotsOf(freeSlots), (std::vector<int>{2, 3, 1}));
  EXPECT_TRUE(log.wait_for("unknown adv key mode 9"));
  EXPECT_EQ(log.level_of("unknown adv key mode"), zuvi::api::log::Level::warning);
}

TEST_F(AdvancedKeyDecode, DynamicKeystrokeStrokeComesFromTheAnalogRecord) {
  const struct {
    const char* name;
    std::vector<std::optional<int>> strokes;
    double stroke;
  } cases[] = {
      {"no strokes", {}, 4.0},
      {"list ends before the key", {70, 70}, 4.0},
      {"no analog record", {70, 70, std::nullopt}, 4.0},
      {"analog stroke", {70, 70, 70}, 3.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    freeSlots = FreeSlotMap::fromSlots(table);
    auto keys = board(3, 1);
    keys[2][0] = advanced(0);
    const Bindings bindings = decode(keys, c.strokes);
    ASSERT_EQ(bindings.size(), 1u);
    EXPECT_DOUBLE_EQ(dynamic_cast<const DynamicKeystroke&>(*bindings[0]).stroke, c.stroke);
  }
}

// Layer 5 starts at byte 16 + 5 * 8 = 56 of the record, so the number of layers must follow from
// the record's length and not from a fixed count.
TEST_F(AdvancedKeyDecode, EveryLayerOfALongKeyIsRead) {
  auto keys = board(3, 6);
  keys[1][5] = advanced(1);

  const Bindings bindings = decode(keys);

  ASSERT_EQ(bindings.size(), 1u);
  EXPECT_EQ(kindOf(*bindings[0]), "MT");
  EXPECT_EQ(bindings[0]->srcKeyId, 1);
  EXPECT_EQ(bindings[0]->fnLayer, 5);
}

}  // namespace
