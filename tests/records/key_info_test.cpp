// Key records: head fields, binding windows and the advanced-key slot.
#include <gtest/gtest.h>

#include "record_test_util.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

namespace {

using namespace records_test;
using zuvi::api::zuvi_device::structures::AdvancedKeyBinding;
using zuvi::api::zuvi_device::structures::KeyData;
using zuvi::api::zuvi_device::structures::KeyInfo;

// Checks how key records, single bindings and the advanced-key slot lay their fields over a byte
// buffer. Buffers are mostly filled so that each byte equals its offset, which lets an expected
// value double as a position. A key is a 16-byte head followed by 8-byte bindings; a slot is a
// 4-byte head, four bindings and 12 option bytes. Bindings handed out by either are windows onto
// the parent's buffer, so the tests compare start offsets through this helper and then check which
// writes pass through and which copies stay apart.
std::vector<std::size_t> offsets_of(const std::vector<KeyData>& list) {
  std::vector<std::size_t> offsets;
  for (const auto& item : list) offsets.push_back(item.bytes().offset());
  return offsets;
}

TEST(KeyInfo, BindingsFollowTheHeadAsFarAsTheRecordAllows) {
  struct Case {
    std::size_t size;
    std::vector<std::size_t> layers;  // offsets of key_fn's entries
    std::vector<std::optional<std::size_t>> key_data;  // offsets of key_data(0..4)
  };
  // Only whole 8-byte windows count: 45 bytes leave 29 after the head, so three entries and 5
  // unused bytes. With 60 bytes key_fn() lists five entries, the last at 48, while key_data()
  // still stops after index 3.
  const Case cases[] = {
      {16, {}, {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
      {40, {16, 24, 32}, {16, 24, 32, std::nullopt, std::nullopt}},
      {45, {16, 24, 32}, {16, 24, 32, std::nullopt, std::nullopt}},
      {60, {16, 24, 32, 40, 48}, {16, 24, 32, 40, std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << "-byte key");
    auto key = KeyInfo::new_(view_of(counting(c.size)));
    // The fields are little-endian: offsets 4 and 5 hold 04 05, which reads as 0x0504. The 16-byte
    // case shows that the head is readable with no binding behind it.
    EXPECT_EQ(key.key_site_x(), 0x0504);
    EXPECT_EQ(key.fillet_angle(), 0x0D0C);
    EXPECT_EQ(key.reserve1(), 0x0F0E);
    EXPECT_EQ(offsets_of(key.key_fn()), c.layers);
    for (std::uint32_t i = 0; i < c.key_data.size(); ++i) {
      auto entry = key.key_data(i);
      EXPECT_EQ(entry ? std::optional(entry->bytes().offset()) : std::nullopt, c.key_data[i]) << "layer " << i;
    }
  }
}

TEST(KeyInfo, EditsThroughABindingReachTheKey) {
  // 16 head bytes plus two bindings, so entry 1 covers offsets 24 to 31 and ends with the key.
  auto key = KeyInfo::new_(view_of(Bytes(32, 0)));
  auto layer1 = key.key_fn().at(1);
  EXPECT_EQ(layer1.key_mode(31), 31);
  // The setter hands back all six given bytes although only the first four are stored, at 28 to
  // 31.
  EXPECT_EQ(layer1.key_val(Bytes{5, 0, 0, 0, 9, 9}), (Bytes{5, 0, 0, 0, 9, 9}));
  auto bytes = key.into_vec();
  EXPECT_EQ(bytes[24], 31);
  EXPECT_EQ(Bytes(bytes.begin() + 28, bytes.end()), (Bytes{5, 0, 0, 0}));

  // And the key's own writes show through the binding.
  key.bytes().u8(24, 4);
  EXPECT_EQ(layer1.key_mode(), 4);
  // A detached copy of a binding no longer does.
  auto copy = layer1.deep_clone();
  copy.key_mode(7);
  EXPECT_EQ(key.bytes().read_u8(24), 4);
}

TEST(KeyInfo, KeyDataWriteCopiesTheGivenBinding) {
  struct Case {
    const char* name;
    Bytes given;
    std::uint32_t layer;
    Bytes layer0_after;
  };
  const Bytes zeros(8, 0);
  // A binding is copied only when it supplies 8 bytes; a shorter one leaves the layer as it was,
  // with no partial write.
  const Case cases[] = {
      {"8 bytes are copied", counting(8, 1), 0, counting(8, 1)},
      {"only the first 8 are copied", counting(10, 1), 0, counting(8, 1)},
      {"6 bytes write nothing", counting(6, 1), 0, zeros},
      {"layer 4 is out of range", counting(8, 1), 4, zeros},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The buffer has room for a fifth binding, so layer 4 is refused because of its index and not
    // for lack of bytes.
    auto key = KeyInfo::new_(view_of(Bytes(16 + 5 * 8, 0)));
    auto given = KeyData::new_(view_of(c.given));
    auto returned = key.key_data(c.layer, given);
    if (c.layer > 3) {
      EXPECT_FALSE(returned);
    } else {
      ASSERT_TRUE(returned);
      // This also holds for the 6-byte binding: a returned value does not prove that something was
      // written.
      EXPECT_EQ(returned->bytes().bytes(), given.bytes().bytes()) << "the caller's own handle comes back";
    }
    EXPECT_EQ(key.key_data(0)->into_vec(), c.layer0_after);
    given.key_mode(0xEE);  // the given binding stays detached from the key
    EXPECT_EQ(key.key_data(0)->into_vec(), c.layer0_after);
  }
}

TEST(KeyInfo, KeyDataSharingTheKeysBufferCopiesWithoutDeadlock) {
  auto key = KeyInfo::new_(view_of(counting(32)));
  // Source (offset 24) and target (offset 16) lie in one buffer, so the source has to be read
  // before exclusive access is taken for the write, or the call would wait on itself.
  key.key_data(0, *key.key_data(1));
  EXPECT_EQ(key.key_data(0)->into_vec(), counting(8, 24));
}

TEST(KeyData, FieldsAndTheArgumentBytes) {
  auto binding = KeyData::new_(view_of(counting(8)));
  EXPECT_EQ(binding.key_mode(), 0);
  EXPECT_EQ(binding.reserve0(), 1);
  EXPECT_EQ(binding.reserve2(), 3);
  EXPECT_EQ(binding.key_val(), (Bytes{4, 5, 6, 7}));
  // Three bytes cannot fill the 4-byte value, so the write is refused; the comparison below shows
  // that none of them was stored.
  EXPECT_FALSE(binding.key_val(Bytes{9, 9, 9}));
  EXPECT_EQ(binding.into_vec(), counting(8));

  // The value needs offsets 4 to 7, and a 7-byte binding lacks the last one, so even a full 4-byte
  // argument is refused.
  auto short_binding = KeyData::new_(view_of(counting(7)));
  EXPECT_FALSE(short_binding.key_val());
  EXPECT_FALSE(short_binding.key_val(Bytes{1, 2, 3, 4}));
  EXPECT_EQ(short_binding.into_vec(), counting(7));
}

TEST(AdvancedKeyBinding, EntriesAndOptionBytes) {
  // 4 + 4 * 8 + 12 = 48, so option 0 sits at offset 36 and option 11 at 47, the last byte.
  auto slot = AdvancedKeyBinding::new_(view_of(counting(48)));
  EXPECT_EQ(slot.mode(), 0);
  EXPECT_EQ(slot.bind_key(), 1);
  EXPECT_EQ(slot.res1(), 3);
  EXPECT_EQ(offsets_of(slot.key_datas()), (std::vector<std::size_t>{4, 12, 20, 28}));
  EXPECT_EQ(slot.key_data(3)->into_vec(), counting(8, 28));
  EXPECT_FALSE(slot.key_data(4));
  EXPECT_EQ(slot.func_opt(0), 36);
  EXPECT_EQ(slot.func_opt(11), 47);
  EXPECT_FALSE(slot.func_opt(12));
  EXPECT_FALSE(slot.func_opt(12, 1));
  EXPECT_EQ(slot.func_opt(2, 0x50), 0x50);
  EXPECT_EQ(slot.bytes().read_u8(38), 0x50);

  // A 20-byte slot: two whole entries, the third window is logged as missing.
  auto short_slot = AdvancedKeyBinding::new_(view_of(counting(20)));
  std::vector<KeyData> list;
  // The third window would start at 4 + 2 * 8 = 20. One log line and not two shows that the
  // listing stops at the first missing window.
  EXPECT_EQ(logged_by([&] { list = short_slot.key_datas(); }), "[debug] Index out of bounds for bytes: 20 + 8 > 20\n");
  EXPECT_EQ(offsets_of(list), (std::vector<std::size_t>{4, 12}));
  EXPECT_FALSE(short_slot.func_opt(0));
}

TEST(AdvancedKeyBinding, KeyDatasWritesTheFirstFourAndReturnsTheList) {
  auto slot = AdvancedKeyBinding::new_(view_of(Bytes(48, 0)));
  std::vector<KeyData> given;
  for (std::uint8_t i = 1; i <= 5; ++i) given.push_back(KeyData::new_(view_of(Bytes(8, i))));
  // Replaced after the loop so that a short binding sits between good ones: entry 3 must still be
  // written when entry 2 is skipped.
  given[2] = KeyData::new_(view_of(Bytes(7, 3)));  // too short: entry 2 keeps its bytes

  auto returned = slot.key_datas(given);
  ASSERT_EQ(returned.size(), 5u);
  EXPECT_EQ(returned[4].bytes().bytes(), given[4].bytes().bytes());
  auto bytes = slot.into_vec();
  EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 36),
            [] {
              Bytes expected;
              for (std::uint8_t fill : {1, 2, 0, 4}) expected.insert(expected.end(), 8, fill);
              return expected;
            }());
  EXPECT_EQ(Bytes(bytes.begin() + 36, bytes.end()), Bytes(12, 0)) << "the fifth binding is not written";
}

}  // namespace
