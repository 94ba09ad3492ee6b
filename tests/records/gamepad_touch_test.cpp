// Gamepad, touch-key and trigger-report records.
#include <gtest/gtest.h>

#include "record_test_util.hpp"
#include "zuvi/api/zuvi_device/structures/gamepad_touch.hpp"

namespace {

using namespace records_test;
using zuvi::api::zuvi_device::structures::BytePair;
using zuvi::api::zuvi_device::structures::GamePadCfg;
using zuvi::api::zuvi_device::structures::TouchSensitivity;
using zuvi::api::zuvi_device::structures::TriggerKeyboardHid;
using zuvi::api::zuvi_device::structures::TriggerMeidaHid;
using zuvi::api::zuvi_device::structures::TriggerMouseHid;

TEST(GamePadCfg, ListsHoldWhatTheRecordReaches) {
  struct Case {
    std::size_t size;
    std::size_t points, maps;
    std::optional<BytePair> point7;
    std::optional<std::uint8_t> map0, map35;
  };
  // Eight pairs start at byte 4 and 36 map bytes at byte 20. A 30-byte record therefore reaches 10
  // maps, and 19 bytes reach 7 pairs, since the eighth needs bytes 18 and 19.
  const Case cases[] = {
      {56, 8, 36, BytePair{18, 19}, 20, 55},
      {30, 8, 10, BytePair{18, 19}, 20, std::nullopt},
      {19, 7, 0, std::nullopt, std::nullopt, std::nullopt},
      {0, 0, 0, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << "-byte record");
    auto cfg = GamePadCfg::new_(view_of(counting(c.size)));
    auto points = cfg.points();
    EXPECT_EQ(points.size(), c.points);
    if (!points.empty()) {
      EXPECT_EQ(points.front(), (BytePair{4, 5}));
    }
    EXPECT_EQ(cfg.maps(), counting(c.maps, 20));
    EXPECT_EQ(cfg.point(7), c.point7);
    EXPECT_EQ(cfg.map(0), c.map0);
    EXPECT_EQ(cfg.map(35), c.map35);
    // Index 8 would fall on bytes 20 and 21, which belong to the maps, so the index limit applies
    // even where the record has the bytes.
    EXPECT_FALSE(cfg.point(8));
    EXPECT_FALSE(cfg.map(36));
  }
}

TEST(GamePadCfg, HeadFields) {
  auto cfg = GamePadCfg::new_(view_of(counting(56)));
  EXPECT_EQ(cfg.type_(), 0);
  EXPECT_EQ(cfg.option(2), 2);
  EXPECT_EQ(cfg.res(), 0x0302);
}

TEST(GamePadCfg, MapsWriteReturnsWhatTheRecordNowHolds) {
  auto cfg = GamePadCfg::new_(view_of(Bytes(56, 0)));
  // Of the 40 values given, 36 fit. The return value is what was stored, unlike the single-field
  // setters, which echo their argument.
  EXPECT_EQ(cfg.maps(counting(40, 100)), counting(36, 100));
  EXPECT_EQ(cfg.map(3, 255), 255);
  EXPECT_EQ(cfg.maps()[3], 255);
  EXPECT_FALSE(cfg.map(36, 1));
  EXPECT_EQ(cfg.into_vec().size(), 56u);

  auto short_cfg = GamePadCfg::new_(view_of(Bytes(22, 0)));
  // 22 bytes leave room for two map entries; the other three values are dropped without an error.
  EXPECT_EQ(short_cfg.maps(Bytes{1, 2, 3, 4, 5}), (Bytes{1, 2}));
  EXPECT_EQ(short_cfg.into_vec(), [] {
    Bytes expected(22, 0);
    expected[20] = 1;
    expected[21] = 2;
    return expected;
  }());
}

TEST(GamePadCfg, PointWritesReturnThePairsGiven) {
  auto tiny = GamePadCfg::new_(view_of(Bytes(5, 0)));
  // Pair 0 covers bytes 4 and 5, but the record ends at 4. The first half is stored and the pair
  // comes back complete, so a returned pair does not prove that both halves were written.
  EXPECT_EQ(tiny.point(0, BytePair{1, 2}), (BytePair{1, 2}));
  EXPECT_EQ(tiny.into_vec(), (Bytes{0, 0, 0, 0, 1}));
  EXPECT_FALSE(tiny.point(8, BytePair{1, 2}));

  auto cfg = GamePadCfg::new_(view_of(Bytes(56, 0)));
  std::vector<BytePair> given;
  // Ten pairs are offered for eight places. Second halves start at 100, so anything written past
  // the eighth pair would leave nonzero map bytes.
  for (std::uint8_t i = 0; i < 10; ++i) given.push_back({i, static_cast<std::uint8_t>(i + 100)});
  auto returned = cfg.points(given);
  EXPECT_EQ(returned, std::vector<BytePair>(given.begin(), given.begin() + 8));
  EXPECT_EQ(cfg.points(), returned);
  EXPECT_EQ(cfg.maps(), Bytes(36, 0)) << "pairs beyond the eighth must not spill into the maps";
}

TEST(TouchSensitivity, ShortRecordLosesItsLastField) {
  // Four 16-bit fields need 8 bytes; with 6 the last one, at bytes 6 and 7, can be neither read
  // nor written.
  auto touch = TouchSensitivity::new_(view_of(counting(6)));
  EXPECT_EQ(touch.trigger_value(), 0x0100);
  EXPECT_EQ(touch.trigger_value_range(), 0x0302);
  EXPECT_EQ(touch.raw_data(), 0x0504);
  EXPECT_FALSE(touch.zero_pos());
  EXPECT_FALSE(touch.zero_pos(7));
  EXPECT_EQ(touch.into_vec(), counting(6));
  EXPECT_EQ(touch.trigger_value(0x1234), 0x1234);
}

TEST(TriggerRecords, Fields) {
  auto keyboard = TriggerKeyboardHid::new_(view_of(counting(8)));
  EXPECT_EQ(keyboard.modifier_keys(), 0);
  EXPECT_EQ(keyboard.reserve0(), 1);
  EXPECT_EQ(keyboard.key_code(), (Bytes{4, 5, 6, 7}));
  // The key codes are four bytes from offset 4. Fewer than four are refused; with five, the first
  // four are stored and all five are returned.
  EXPECT_FALSE(keyboard.key_code(Bytes{1, 2, 3}));
  EXPECT_EQ(keyboard.key_code(Bytes{9, 9, 9, 9, 9}), (Bytes{9, 9, 9, 9, 9}));
  EXPECT_EQ(keyboard.into_vec(), (Bytes{0, 1, 2, 3, 9, 9, 9, 9}));

  auto mouse = TriggerMouseHid::new_(view_of({1, 0xFF, 0x80, 3}));
  EXPECT_EQ(mouse.mouse_keys(), 1);
  // Movement bytes are read as unsigned: 0xFF is 255 here, not -1.
  EXPECT_EQ(mouse.x(), 0xFF);
  EXPECT_EQ(mouse.y(), 0x80);
  EXPECT_EQ(mouse.scroll(), 3);

  auto media = TriggerMeidaHid::new_(view_of({0xE9, 0x00}));
  // Two bytes, low byte first: E9 00 reads as 0x00E9.
  EXPECT_EQ(media.key_code(), 0x00E9);
}

}  // namespace
