// Analog-key records: the level coding of version 1, the polar bit of
// version 2 and the conversions between the versions.
#include <gtest/gtest.h>

#include "record_test_util.hpp"
#include "zuvi/api/zuvi_device/structures/analog_key_info.hpp"

namespace {

using namespace records_test;
using zuvi::api::zuvi_device::structures::AnalogKeyInfo;
using zuvi::api::zuvi_device::structures::AnalogKeyInfo2;
using zuvi::api::zuvi_device::structures::decode_level_byte;
using zuvi::api::zuvi_device::structures::encode_level_byte;

// Up to 100 a level is stored as it is; above that each stored step is worth two, so 255 stands
// for 100 + 155 * 2 = 410. Encoding rounds odd levels down (103 gives 101, which decodes to 102)
// and holds everything above 410 at 255.
TEST(AnalogLevels, LevelByteEncoding) {
  const std::pair<std::uint8_t, std::uint16_t> decoded[] = {
      {0, 0}, {100, 100}, {101, 102}, {102, 104}, {254, 408}, {255, 410}};
  for (auto [stored, level] : decoded) EXPECT_EQ(decode_level_byte(stored), level) << int(stored);
  const std::pair<std::uint16_t, std::uint8_t> encoded[] = {
      {0, 0}, {100, 100}, {101, 100}, {102, 101}, {103, 101}, {410, 255}, {411, 255}, {412, 255}, {65535, 255}};
  for (auto [level, stored] : encoded) EXPECT_EQ(encode_level_byte(level), stored) << level;
}

TEST(AnalogKeyInfo, LevelAccessorsReturnTheLevelGiven) {
  auto key = AnalogKeyInfo::new_(view_of(Bytes(96, 0)));
  // A setter hands back its argument, not what was stored. 103 is kept as byte 101, so the next
  // read gives 102.
  EXPECT_EQ(key.trigger_level(103), 103);
  EXPECT_EQ(key.bytes().read_u8(2), 101);
  EXPECT_EQ(key.trigger_level(), 102);
  EXPECT_EQ(key.rapid_release_level(410), 410);
  EXPECT_EQ(key.bytes().read_u8(7), 255);

  // Three bytes reach just as far as trigger_level at offset 2. The release level at offset 3 is
  // absent, and writing it neither succeeds nor grows the record.
  auto short_key = AnalogKeyInfo::new_(view_of(Bytes(3, 0)));
  EXPECT_EQ(short_key.trigger_level(50), 50);
  EXPECT_FALSE(short_key.release_level(50));
  EXPECT_EQ(short_key.into_vec(), (Bytes{0, 0, 50}));
}

TEST(AnalogKeyInfo, PlainFieldsAndLevelData) {
  // Each byte equals its own offset here, so an expected value names the place it was read from:
  // 0x0908 means bytes 8 and 9, low byte first.
  auto key = AnalogKeyInfo::new_(view_of(counting(96)));
  EXPECT_EQ(key.raw_level(), 0);
  EXPECT_EQ(key.polar(), 1);
  EXPECT_EQ(key.raw_data(), 0x0908);
  EXPECT_EQ(key.zero_pos(), 0x0B0A);
  EXPECT_EQ(key.raw_um(), 0x0D0C);
  EXPECT_EQ(key.reserve(), 0x0F0E);
  EXPECT_EQ(key.level_data(), counting(80, 16));
  // A record that ends exactly where the level data starts has empty level data; one byte less and
  // the field is absent.
  EXPECT_EQ(AnalogKeyInfo::new_(view_of(Bytes(16, 0))).level_data(), Bytes{});
  EXPECT_FALSE(AnalogKeyInfo::new_(view_of(Bytes(15, 0))).level_data());
  // The field has room for 80 bytes, from 16 to 95. A longer value is refused, while a shorter one
  // overwrites just the leading bytes and leaves the record size alone.
  EXPECT_FALSE(key.level_data(Bytes(81, 1)));
  EXPECT_EQ(key.level_data(Bytes{7, 7}), (Bytes{7, 7}));
  EXPECT_EQ(key.into_vec().size(), 96u);
}

// The polar flag shares its 16 bits with max_value, so setting it adds 32768 to what max_value
// reads: 3000 becomes 35768. Clearing it brings 3000 back, because the lower 15 bits are left
// untouched.
TEST(AnalogKeyInfo2, PolarIsBit15OfMaxValue) {
  auto key = AnalogKeyInfo2::new_(view_of(Bytes(104, 0)));
  key.max_value(3000);
  EXPECT_EQ(key.polar(), 0);
  EXPECT_EQ(key.polar(1), 1);
  EXPECT_EQ(key.max_value(), 35768);
  EXPECT_EQ(key.polar(), 1);
  EXPECT_EQ(key.polar(0), 0);
  EXPECT_EQ(key.max_value(), 3000);
  EXPECT_EQ(key.polar(3), 3) << "only bit 0 is stored, the value given comes back";
  EXPECT_EQ(key.max_value(), 35768);
  // Seven bytes cut max_value in half, so there is no complete word to hold the flag and the write
  // reports absence.
  EXPECT_FALSE(AnalogKeyInfo2::new_(view_of(Bytes(7, 0))).polar(1));
}

// A version-1 record with raw_level 30, polar 255, levels 40..45, raw_data
// 0x1234, zero_pos 0x0567, raw_um 0x0321, reserve 0xBEEF and level data.
AnalogKeyInfo sample_v1(std::size_t size = 96) {
  Bytes bytes(size, 0);
  const Bytes head = {30, 255, 40, 41, 42, 43, 44, 45, 0x34, 0x12, 0x67, 0x05, 0x21, 0x03, 0xEF, 0xBE};
  // The smaller of the two sizes bounds the copy, so a record shorter than the 16-byte head can be
  // built without writing past its end.
  std::copy_n(head.begin(), std::min(size, head.size()), bytes.begin());
  for (std::size_t i = 16; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 3);
  return AnalogKeyInfo::new_(view_of(bytes));
}

// Below version 120 the old record counts in steps of 50: raw_level 30 becomes raw_um 1500 and
// level 40 becomes 2000. From 120 on, raw_um and the levels are carried over unscaled. Versions
// 119 and 120 pin both sides of that boundary.
TEST(AnalogConversion, FromV1ByLegacyVersion) {
  struct Case {
    std::uint16_t version;
    std::uint16_t raw_um;
    std::vector<std::uint16_t> levels;
  };
  const Case cases[] = {
      {100, 1500, {2000, 2050, 2100, 2150, 2200, 2250}},
      {119, 1500, {2000, 2050, 2100, 2150, 2200, 2250}},
      {120, 0x0321, {40, 41, 42, 43, 44, 45}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "legacy version " << c.version);
    auto source = sample_v1();
    const auto before = source.into_vec();
    auto converted = AnalogKeyInfo2::from_v1(source, c.version);
    ASSERT_TRUE(converted);
    auto& v2 = *converted;
    EXPECT_EQ(v2.bytes().len(), 104u);
    EXPECT_EQ(v2.raw_data(), 0x1234);
    EXPECT_EQ(v2.raw_um(), c.raw_um);
    EXPECT_EQ(v2.zero_pos(), 0x0567);
    // The polar byte 255 widens to 65535, as a signed -1 would. Stroke 80 and rt_mode 1 below have
    // no counterpart in the source and are filled in as constants.
    EXPECT_EQ(v2.max_value(), 65535);
    EXPECT_EQ(v2.stroke(), 80);
    EXPECT_EQ(v2.rt_mode(), 1);
    EXPECT_EQ(v2.switch_type(), 0);
    EXPECT_EQ(v2.bytes().read_u8(11), 0);
    // The order follows bytes 2 to 7 of the version 1 record, so a swapped pair of levels would
    // show up as a wrong sequence.
    std::vector<std::uint16_t> levels = {*v2.trigger_level(),       *v2.release_level(),
                                         *v2.rapid_trigger_top(),   *v2.rapid_trigger_area(),
                                         *v2.rapid_trigger_level(), *v2.rapid_release_level()};
    EXPECT_EQ(levels, c.levels);
    // The 80 bytes of level data move from offset 16 to offset 24, which accounts for the growth
    // from 96 to 104 bytes.
    EXPECT_EQ(v2.bytes().vec(24), source.level_data());
    EXPECT_EQ(source.into_vec(), before) << "the source is left as it was";
    v2.raw_data(1);
    EXPECT_EQ(source.raw_data(), 0x1234) << "the result shares nothing with the source";
  }
}

TEST(AnalogConversion, FromV1CarriesPolarAndLevelDataAsHeld) {
  auto polar_one = sample_v1();
  polar_one.polar(1);
  auto v2 = *AnalogKeyInfo2::from_v1(polar_one, 120);
  // The old polar byte lands in max_value as a number. A 1 sets bit 0 and not bit 15, so the polar
  // accessor of the new record reads 0.
  EXPECT_EQ(v2.max_value(), 1);
  EXPECT_EQ(v2.polar(), 0);

  // Sixteen bytes carry a full head but no level data; the new record still has its full size,
  // with zeros in that area.
  auto head_only = *AnalogKeyInfo2::from_v1(sample_v1(16), 120);
  EXPECT_EQ(head_only.bytes().vec(24), Bytes(80, 0));
  EXPECT_EQ(head_only.trigger_level(), 40);

  // Upper level bytes through the level byte encoding.
  auto high = sample_v1();
  high.bytes().u8(2, 101);
  high.bytes().u8(3, 255);
  auto high_v2 = *AnalogKeyInfo2::from_v1(high, 120);
  EXPECT_EQ(high_v2.trigger_level(), 102);
  EXPECT_EQ(high_v2.release_level(), 410);
}

// Below 120 raw_um has to be computed from raw_level, so a source without it is an error. From 120
// on, absent fields are skipped and stay zero, leaving just the two constants.
TEST(AnalogConversion, EmptySourceFailsOnlyBelowVersion120) {
  auto failed = AnalogKeyInfo2::from_v1(AnalogKeyInfo::empty(), 119);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "Can not get raw_level in AnalogKeyInfo2::from_v1");

  auto constants_only = AnalogKeyInfo2::from_v1(AnalogKeyInfo::empty(), 120);
  ASSERT_TRUE(constants_only);
  Bytes expected(104, 0);
  expected[8] = 80;
  expected[9] = 1;
  EXPECT_EQ(constants_only->into_vec(), expected);
}

TEST(AnalogConversion, ToV1ByLegacyVersion) {
  auto v2 = AnalogKeyInfo2::new_(view_of(Bytes(104, 0)));
  v2.raw_data(0x1234);
  v2.raw_um(1549);
  v2.zero_pos(0x0567);
  v2.max_value(65535);
  v2.stroke(60);
  v2.trigger_level(2000);
  v2.release_level(2049);
  v2.rapid_trigger_top(13000);  // beyond what a scaled byte carries
  v2.bytes().vec(24, std::nullopt, counting(80, 1));

  // The way back divides by 50 and drops the remainder: 2000 and 2049 both give 40, and 1549 gives
  // 30. 13000 / 50 = 260 does not fit a byte and is held at 255.
  auto old = v2.to_v1(100);
  ASSERT_TRUE(old);
  EXPECT_EQ(old->bytes().len(), 96u);
  EXPECT_EQ(old->raw_level(), 0);
  EXPECT_EQ(old->polar(), 255);
  EXPECT_EQ(old->bytes().read_u8(2), 40);
  EXPECT_EQ(old->bytes().read_u8(3), 40);
  EXPECT_EQ(old->bytes().read_u8(4), 255);
  EXPECT_EQ(old->raw_um(), 30);
  EXPECT_EQ(old->raw_data(), 0x1234);
  EXPECT_EQ(old->zero_pos(), 0x0567);
  EXPECT_EQ(old->reserve(), 0);
  EXPECT_EQ(old->level_data(), counting(80, 1));

  auto kept = v2.to_v1(120);
  EXPECT_EQ(kept->raw_um(), 1549);
  EXPECT_EQ(kept->bytes().read_u8(2), 255) << "2000 is beyond the level byte encoding";

  // Level data needs bytes 24 to 103. With 100 bytes it is incomplete, and the result gets zeros
  // instead of the 76 bytes that are there.
  auto short_v2 = AnalogKeyInfo2::new_(view_of(counting(100)));
  EXPECT_EQ(short_v2.to_v1(120)->level_data(), Bytes(80, 0));

  // Dividing raw_um needs a readable raw_um, which three bytes do not provide, so the conversion
  // fails below 120.
  auto failed = AnalogKeyInfo2::new_(view_of(Bytes(3, 0))).to_v1(119);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "Can not get raw_um in AnalogKeyInfo2::tp_v1");
}

TEST(AnalogConversion, RoundTripKeepsTheVersion1Fields) {
  for (std::uint16_t version : {100, 120, 300}) {
    SCOPED_TRACE(testing::Message() << "legacy version " << version);
    auto source = sample_v1();
    auto back = AnalogKeyInfo2::from_v1(source, version)->to_v1(version);
    ASSERT_TRUE(back);
    auto expected = source.into_vec();
    expected[14] = expected[15] = 0;  // reserve is not carried
    // Raw_level 30 goes out as 1500 and returns as 1500 / 50 = 30, but in raw_um, where it
    // replaces the original 0x0321.
    if (version < 120) {
      expected[12] = 30;  // raw_um receives the old raw_level
      expected[13] = 0;
    }
    expected[0] = 0;  // raw_level is not carried back
    EXPECT_EQ(back->into_vec(), expected);
  }
}

TEST(AnalogConversion, ListConvertsInOrderOrNotAtAll) {
  std::vector<AnalogKeyInfo> list;
  for (std::uint8_t level : {10, 20, 30}) {
    auto record = sample_v1();
    record.trigger_level(level);
    list.push_back(record);
  }
  auto converted = AnalogKeyInfo2::from_v1_list(list, 120);
  ASSERT_TRUE(converted);
  ASSERT_EQ(converted->size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ((*converted)[i].trigger_level(), 10 * (i + 1));

  // The empty record stands between good ones, and version 100 is needed to make it fail: at 120
  // it would convert to the constants. One failure discards the list, including the records before
  // it.
  list.insert(list.begin() + 1, AnalogKeyInfo::empty());
  auto failed = AnalogKeyInfo2::from_v1_list(list, 100);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "Can not get raw_level in AnalogKeyInfo2::from_v1");
}

}  // namespace
