// Copying and clearing bindings in place: the function moves, the reserved
// bytes of the target stay.
#include <gtest/gtest.h>

#include "advanced_keys_test_support.hpp"
#include "logic/advanced_keys/key_data_copy.hpp"

using namespace advanced_keys_test;

namespace {

// Checks copying and clearing of 8-byte bindings, singly and in lists. Mode and value bytes move
// or become zero, while the three reserved bytes stay those of the target. The targets are const
// because a KeyData is a handle: the bytes behind it change, not the handle.
TEST(KeyDataCopy, CopyAndCleanKeepTheTargetsReservedBytes) {
  const KeyData target = keyData(Fn{9, {1, 2, 3, 4}, 0x77});
  KeyDatExtension::copyFrom(target, keyData(Fn{31, {5, 6, 7, 8}, 0x11}));
  EXPECT_EQ(target.into_vec(), (Fn{31, {5, 6, 7, 8}, 0x77}.bytes()));
  KeyDatExtension::clean(target);
  EXPECT_EQ(target.into_vec(), (Fn{0, {0, 0, 0, 0}, 0x77}.bytes()));
}

TEST(KeyDataCopy, ListsCopyAsFarAsTheShorterGoes) {
  const struct {
    const char* name;
    std::size_t targets;
    std::size_t sources;
  } cases[] = {{"fewer sources", 4, 1}, {"fewer targets", 2, 3}, {"no sources", 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<KeyData> targets, sources;
    for (std::size_t i = 0; i < c.targets; ++i) targets.push_back(keyData(key(std::uint8_t(0x30 + i))));
    for (std::size_t i = 0; i < c.sources; ++i) sources.push_back(keyData(key(std::uint8_t(0x10 + i))));
    // With four targets and one source, target 0 becomes 0x10 and targets 1 to 3 keep 0x31 to
    // 0x33. Targets without a source are left as they are, not emptied.
    CopyKeyDataList::copyFrom(targets, sources);
    for (std::size_t i = 0; i < c.targets; ++i)
      EXPECT_EQ(targets[i].into_vec(), key(std::uint8_t(i < c.sources ? 0x10 + i : 0x30 + i)).bytes()) << i;
  }
}

TEST(KeyDataCopy, ListCleanEmptiesEveryEntry) {
  // One plain key and one slot pointer: a pointer's mode 31 and its slot number have to go as
  // well.
  const std::vector<KeyData> targets{keyData(key(4, 1)), keyData(advanced(3, 2))};
  CopyKeyDataList::clean(targets);
  EXPECT_EQ(targets[0].into_vec(), (Fn{0, {}, 1}.bytes()));
  EXPECT_EQ(targets[1].into_vec(), (Fn{0, {}, 2}.bytes()));
}

}  // namespace
