// The four kinds of advanced key: what creating one writes into its slot,
// and their option accessors.
#include <gtest/gtest.h>

#include "advanced_keys_test_support.hpp"
#include "logic/advanced_keys/dynamic_keystroke.hpp"
#include "logic/advanced_keys/mod_tap.hpp"
#include "logic/advanced_keys/socd.hpp"
#include "logic/advanced_keys/toggle_key.hpp"

using namespace advanced_keys_test;

namespace {

// Compares whole slot records byte by byte after an advanced key is created or one of its options
// is set. Slots start out filled with one marker value, so a byte that create leaves alone keeps
// it and a stray write shows. The expected record is built the same way, from a marker fill plus
// the bytes that should change. The later tests build keys straight over a record and check that
// accessors reach its bytes, also when the record is too short.
constexpr std::uint8_t kOld = 0xEE;  // what a slot used before holds

// A slot some earlier advanced key filled.
AdvancedKeyBinding usedSlot() { return slotRecord(Bytes(kSlotSize, kOld)); }

// The previous function of the key, reserved bytes its own.
const Fn kPrevious = key(0x2C, 0x5A);

// Writes `fn`'s key mode and value bytes at slot binding `index` of `bytes`.
void putFunction(Bytes& bytes, std::size_t index, const Fn& fn) {
  // Binding 1 starts at 4 + 8 = 12, its value at 16. Bytes 13 to 15 are skipped, as the slot keeps
  // its own reserved bytes whatever the source holds.
  const std::size_t at = kSlotFunctions + index * kBinding;
  bytes[at] = fn.mode;
  for (std::size_t i = 0; i < 4; ++i) bytes[at + 4 + i] = fn.value[i];
}

// Fills from byte 36 on; options not listed keep the marker.
void putOptions(Bytes& bytes, std::initializer_list<std::uint8_t> options) {
  std::size_t at = kSlotOptions;
  for (std::uint8_t option : options) bytes[at++] = option;
}

TEST(AdvancedKeyCreate, ModTapWritesKindPreviousFunctionEmptySecondAndDelay) {
  const auto modTap = ModTap::create(5, usedSlot(), 2, 1, keyData(kPrevious));

  // Byte 1, bindings 2 and 3 and the options after the delay stay at the marker. So do the
  // reserved bytes of both bindings written, although kPrevious carries 0x5A there.
  Bytes expected(kSlotSize, kOld);
  expected[0] = 2;
  putFunction(expected, 0, kPrevious);
  putFunction(expected, 1, Fn{});
  putOptions(expected, {23});
  EXPECT_EQ(modTap->binding.into_vec(), expected);
  EXPECT_EQ(modTap->delay(), 23);
  EXPECT_EQ(modTap->advIndex, 5);
  EXPECT_EQ(modTap->srcKeyId, 2);
  EXPECT_EQ(modTap->fnLayer, 1);
}

TEST(AdvancedKeyCreate, ToggleKeyWritesKindPreviousFunctionAndDelayOnly) {
  const auto toggleKey = ToggleKey::create(0, usedSlot(), 9, 3, keyData(kPrevious));

  // Unlike ModTap, the second binding is not emptied and stays as the slot had it.
  Bytes expected(kSlotSize, kOld);
  expected[0] = 4;
  putFunction(expected, 0, kPrevious);
  putOptions(expected, {23});
  EXPECT_EQ(toggleKey->binding.into_vec(), expected);
  EXPECT_EQ(toggleKey->delay(), 23);
}

TEST(AdvancedKeyCreate, SocdWritesKindBindKeyEmptyFunctionsAndDefaultMode) {
  const auto socd = SOCD::create(1, usedSlot(), 3, 7, 2);

  Bytes expected(kSlotSize, kOld);
  expected[0] = 3;
  // 3 ^ 7 = 4. With the exclusive or, either key gives the other: 3 ^ 4 = 7 and 7 ^ 4 = 3.
  expected[1] = 3 ^ 7;
  for (std::size_t i = 0; i < 4; ++i) putFunction(expected, i, Fn{});
  putOptions(expected, {3, 0});
  EXPECT_EQ(socd->binding.into_vec(), expected);
  EXPECT_EQ(socd->binding.bind_key(), 4);
  EXPECT_EQ(socd->srcKeyId, 3);
  EXPECT_EQ(socd->pairKeyId, 7);
  EXPECT_EQ(socd->socdMode(), 3);
  EXPECT_EQ(socd->bottomBehavior(), 0);
}

TEST(AdvancedKeyCreate, DynamicKeystrokeWritesKindDepthsBehavioursAndFunctions) {
  // One function for four bindings: the three without a source have to be emptied, or they would
  // keep what the slot held before.
  const std::vector<KeyData> functions{keyData(kPrevious)};
  const auto dks = DynamicKeystroke::create(6, usedSlot(), 4, 0, 3.5, {1, 2, 3, 4}, functions);

  Bytes expected(kSlotSize, kOld);
  expected[0] = 1;
  putFunction(expected, 0, kPrevious);
  for (std::size_t i = 1; i < 4; ++i) putFunction(expected, i, Fn{});
  // Depths are stored in steps of 0.05: 26 is 1.3 and 74 is 3.7. The four behaviours follow them.
  putOptions(expected, {26, 74, 1, 2, 3, 4});
  EXPECT_EQ(dks->binding.into_vec(), expected);
  EXPECT_DOUBLE_EQ(dks->stroke, 3.5);
  EXPECT_DOUBLE_EQ(dks->deepth0(), 1.3);
  EXPECT_DOUBLE_EQ(dks->deepth1(), 3.7);
}

TEST(AdvancedKeyKinds, SetModeWritesTheKindByteOnly) {
  const auto modTap = ModTap::create(0, usedSlot(), 0, 0, keyData(kPrevious));
  // Taken after create, so the kind byte is the one difference allowed; the functions and the
  // delay stay in the ModTap layout.
  Bytes expected = modTap->binding.into_vec();
  modTap->setMode(3);
  expected[0] = 3;
  EXPECT_EQ(modTap->binding.into_vec(), expected);
}

// 1.32 is 26.4 steps and becomes 26; 1.38 is 27.6 and becomes 28. 0.125 and 0.625 are exact in
// binary and give 2.5 and 12.5 steps, so they tell the rules apart: rounding halves to even would
// store 2 and 12 where 3 and 13 are expected.
TEST(AdvancedKeyKinds, DepthsAreStoredAsTheNearestStepHalvesAwayFromZero) {
  const struct {
    double mm;
    std::uint8_t stored;
    double read;
  } cases[] = {
      {1.32, 26, 1.3}, {1.38, 28, 1.4}, {0.125, 3, 0.15}, {0.625, 13, 0.65}, {3.7, 74, 3.7}, {0.0, 0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mm);
    DynamicKeystroke dks(0, slotRecord(Slot{1}), 0, 0, 4.0);
    dks.setDeepth0(c.mm);
    dks.setDeepth1(c.mm);
    EXPECT_EQ(dks.binding.into_vec()[kSlotOptions], c.stored);
    EXPECT_EQ(dks.binding.into_vec()[kSlotOptions + 1], c.stored);
    EXPECT_DOUBLE_EQ(dks.deepth0(), c.read);
    EXPECT_DOUBLE_EQ(dks.deepth1(), c.read);
  }
}

// The three keys are built over one record and share its bytes, so a write through one is seen
// through the others. Option 0 is the delay of ModTap and ToggleKey but the mode of SOCD, so its
// meaning depends on the kind.
TEST(AdvancedKeyKinds, OptionAccessorsUseTheirBytes) {
  const AdvancedKeyBinding record = slotRecord(Slot{});
  ModTap modTap(0, record, 0, 0);
  SOCD socd(0, record, 0, 1, 0);
  ToggleKey toggleKey(0, record, 0, 0);

  modTap.setDelay(40);
  EXPECT_EQ(record.func_opt(0), 40);
  EXPECT_EQ(toggleKey.delay(), 40);
  toggleKey.setDelay(50);
  EXPECT_EQ(modTap.delay(), 50);
  socd.setSocdMode(2);
  socd.setBottomBehavior(1);
  EXPECT_EQ(record.func_opt(0), 2);
  EXPECT_EQ(record.func_opt(1), 1);
}

TEST(AdvancedKeyKinds, BehaviourListReadsAndWritesOptionsTwoToFive) {
  // Option 6 holds 11 as a guard: it must survive, which shows that writing four behaviours stops
  // at option 5.
  DynamicKeystroke dks(0, slotRecord(Slot{1, 0, {}, {26, 74, 7, 8, 9, 10, 11}}), 0, 0, 4.0);
  DksBehaviorInfoList list = dks.behaviorInfo();
  ASSERT_EQ(list.length(), 4);
  EXPECT_EQ((std::array{list[0], list[1], list[2], list[3]}), (std::array{7, 8, 9, 10}));

  // List index 3 is option 5. The list writes through to the key it came from.
  list.set(3, 0x42);
  EXPECT_EQ(dks.binding.func_opt(5), 0x42);
  dks.setBehaviorInfo(1, 2, 3, 4);
  EXPECT_EQ(dks.binding.into_vec(), slotRecord(Slot{1, 0, {}, {26, 74, 1, 2, 3, 4, 11}}).into_vec());
}

TEST(AdvancedKeyKinds, BehaviourListKeepsItsLength) {
  // The key is a temporary, gone after this statement, while the list stays in use below.
  DksBehaviorInfoList list = DynamicKeystroke(0, slotRecord(Slot{1}), 0, 0, 4.0).behaviorInfo();
  // Shorter and longer lengths are both refused with an error; setting the present length of 4
  // succeeds.
  for (int length : {0, 3, 5}) {
    const auto changed = list.setLength(length);
    ASSERT_FALSE(changed.ok()) << length;
    EXPECT_EQ(changed.error(), QStringLiteral("Cannot change length"));
  }
  EXPECT_TRUE(list.setLength(4).ok());
  EXPECT_EQ(list.length(), 4);
}

TEST(AdvancedKeyKinds, OptionsPastAShortRecordReadZeroAndWriteNothing) {
  // A record cut after its first four option bytes.
  Bytes bytes = slotRecord(Slot{1, 0, {}, {5, 6, 7, 8, 9, 9, 9}}).into_vec();
  bytes.resize(kSlotOptions + 4);
  const AdvancedKeyBinding record = slotRecord(bytes);
  DynamicKeystroke dks(0, record, 0, 0, 4.0);
  const DksBehaviorInfoList list = dks.behaviorInfo();
  // Options 2 and 3 are there and read 7 and 8; options 4 and 5 lie past the 40 bytes and read 0.
  EXPECT_EQ((std::array{list[0], list[1], list[2], list[3]}), (std::array{7, 8, 0, 0}));
  dks.setBehaviorInfo(1, 2, 3, 4);
  // Editing bytes does not touch the record, which was built from a copy. Of the values 1 to 4
  // just the first two have a place; the others are dropped and the record does not grow.
  bytes[kSlotOptions + 2] = 1;
  bytes[kSlotOptions + 3] = 2;
  EXPECT_EQ(record.into_vec(), bytes);

  // Without any option byte, every accessor reads 0.
  const AdvancedKeyBinding bare = slotRecord(Bytes(kSlotOptions, 1));
  EXPECT_EQ(ModTap(0, bare, 0, 0).delay(), 0);
  EXPECT_EQ(ToggleKey(0, bare, 0, 0).delay(), 0);
  EXPECT_EQ(SOCD(0, bare, 0, 1, 0).socdMode(), 0);
  EXPECT_EQ(SOCD(0, bare, 0, 1, 0).bottomBehavior(), 0);
  EXPECT_EQ(DynamicKeystroke(0, bare, 0, 0, 4.0).deepth1(), 0.0);
  SOCD(0, bare, 0, 1, 0).setSocdMode(4);
  // The write to a missing option 0 neither changed a byte nor lengthened the record.
  EXPECT_EQ(bare.into_vec(), Bytes(kSlotOptions, 1));
}

}  // namespace
