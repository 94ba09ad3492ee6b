/*
 * Checks how report headers and broadcast bodies are read and what a body's items do to a device's
 * status. The first tests work on the records alone: header fields, the split into items, and an
 * item's view of the body. The later ones pass whole bodies to apply_broadcast and compare a
 * DeviceStatus that carries over from call to call, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include "support/log_capture.hpp"
#include "zuvi/api/zuvi_device/device_status.hpp"
#include "zuvi/api/zuvi_device/structures/broadcast.hpp"
#include "zuvi/api/zuvi_device/structures/hid_report_header.hpp"

namespace zuvi::api::zuvi_device {
namespace {

using byte_converter::Bytes;
using byte_converter::RwBytes;
using structures::BroadCast;
using structures::HidReportHeader;

// Bytes 4 and 5 are one little-endian word: the low ten bits are len, the high six status. Here
// 0x040A gives len 10 and status 1.
TEST(ReportHeaderRecord, BitFieldsShareOneWord) {
  auto header = HidReportHeader::new_(RwBytes::new_({0x21, 0x13, 0, 0, 0x0A, 0x04, 0x10, 0x02}));
  EXPECT_EQ(header.report_id(), 0x21);
  EXPECT_EQ(header.echo(), 0x13);
  EXPECT_EQ(header.cmd(), 0x10);
  EXPECT_EQ(header.index(), 2);
  EXPECT_EQ(header.len(), 10);
  EXPECT_EQ(header.status(), 1);

  // Setting one field must leave the other's bits alone: len 0x3FF with status 1 makes 0x07FF,
  // stored as FF 07.
  EXPECT_EQ(header.len(0x3FF), 0x3FF);
  EXPECT_EQ(header.into_vec()[4], 0xFF);
  EXPECT_EQ(header.into_vec()[5], 0x07);
  EXPECT_EQ(header.status(), 1);
  header.len(10);
  EXPECT_EQ(header.status(2), 2);
  EXPECT_EQ(header.into_vec()[4], 0x0A);
  EXPECT_EQ(header.into_vec()[5], 0x08);
  EXPECT_EQ(header.status(0x41), 0x41);  // only the low six bits are kept
  EXPECT_EQ(header.status(), 1);

  // Five bytes hold the crc but end before the second byte of the len and status word, so those
  // fields and cmd are absent.
  auto short_header = HidReportHeader::new_(RwBytes::new_({0x21, 0x13, 0x34, 0x12, 0x05}));
  EXPECT_FALSE(short_header.len());
  EXPECT_FALSE(short_header.status());
  EXPECT_EQ(short_header.crc(), 0x1234);
  EXPECT_FALSE(short_header.cmd());
}

std::vector<Bytes> items_of(const Bytes& body) {
  std::vector<Bytes> items;
  for (const auto& item : BroadCast::new_(RwBytes::new_(body)).data())
    items.push_back(item.bytes().into_vec());
  return items;
}

TEST(BroadcastRecord, SplitsABodyIntoItems) {
  testing::LogCapture log;
  struct Case {
    Bytes body;
    std::vector<Bytes> items;
    const char* log_line;
  };
  // The type byte fixes an item's size (two bytes for 0x10, three for 0x80) or a length byte
  // follows. That length counts itself, so 0xE1 0x03 spans four bytes. Type 0x00 ends the walk,
  // and so does an 0xE1 item, which is why the 0x10 after it is missing. An incomplete item is
  // dropped and logged.
  const Case cases[] = {
      {{0x10, 0x05, 0x80, 0x34, 0x12, 0x00, 0x07}, {{0x10, 0x05}, {0x80, 0x34, 0x12}}, "BroadCast::data: end"},
      {{0xE1, 0x03, 0xAA, 0xBB, 0x10, 0x05}, {{0xE1, 0x03, 0xAA, 0xBB}}, nullptr},
      {{0x10}, {}, "BroadCast::data: ref bytes is None"},
      {{0xE0}, {}, "BroadCast::data: len is None"},
      {{0xE0, 0xFF, 1, 2}, {}, "BroadCast::data: ref bytes is None"},  // 256 bytes claimed
      {{}, {}, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(items_of(c.body), c.items);
    if (c.log_line) {
      EXPECT_TRUE(log.wait_for(c.log_line)) << c.log_line;
    }
  }
}

TEST(BroadcastRecord, ItemData) {
  auto body = BroadCast::new_(RwBytes::new_({0xC0, 1, 2, 3, 4}));
  auto item = body.data().at(0);
  EXPECT_EQ(item.data(), (Bytes{1, 2, 3, 4}));
  // Writing through an item changes the body it came from. Of five bytes the four that fit are
  // stored; two are too few, and the refused write changes nothing.
  EXPECT_EQ(item.data(Bytes{0xAA, 0xBB, 0xCC, 0xDD, 0xEE}), (Bytes{0xAA, 0xBB, 0xCC, 0xDD, 0xEE}));
  EXPECT_EQ(body.into_vec(), (Bytes{0xC0, 0xAA, 0xBB, 0xCC, 0xDD}));
  EXPECT_FALSE(item.data(Bytes{0xAA, 0xBB}));
  EXPECT_EQ(body.into_vec(), (Bytes{0xC0, 0xAA, 0xBB, 0xCC, 0xDD}));
  EXPECT_EQ(item.type_str().value(), "BRD_TYPE_SYS_TIME");

  auto sized = BroadCast::new_(RwBytes::new_({0xE1, 0x03, 0xAA, 0xBB})).data().at(0);
  EXPECT_EQ(sized.data(), (Bytes{0xAA, 0xBB}));
  EXPECT_EQ(sized.len(), 4);
  EXPECT_EQ(sized.should_skip_first_byte(), true);
  for (std::uint8_t t : {0x06, 0xFF})
    EXPECT_EQ(BroadCast::new_(RwBytes::new_({t, 1, 0})).data().at(0).type_str().value(), "Unknown");
}

TEST(BroadcastRecord, RandomBodiesNeverStallOrCrash) {
  std::uint32_t seed = 99;
  for (int round = 0; round < 3000; ++round) {
    Bytes body(seed % 300);
    for (auto& b : body) {
      seed = seed * 1103515245u + 12345u;
      b = static_cast<std::uint8_t>(seed >> 16);
    }
    auto items = BroadCast::new_(RwBytes::new_(body)).data();
    // Fails if the walk moves on by much less than two bytes per item: the first body has 99
    // bytes, so at most 50 items.
    EXPECT_LE(items.size(), body.size() / 2 + 1);
    DeviceStatus status;
    device_status::apply_broadcast(status, RwBytes::new_(body));
  }
}

// A key-travel batch: 16 samples, all of one value except the first.
Bytes levels_item(std::uint16_t first, std::uint16_t rest = 0, std::uint8_t length_byte = 33) {
  Bytes item = {0xE1, length_byte};
  for (int i = 0; i < 16; ++i) {
    std::uint16_t v = i == 0 ? first : rest;
    item.push_back(static_cast<std::uint8_t>(v));
    item.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  // Makes the item as long as its length byte claims: 32 cuts off the last sample's high byte, 34
  // adds a zero.
  item.resize(static_cast<std::size_t>(length_byte) + 1, 0);
  return item;
}

void apply_body(DeviceStatus& status, const Bytes& body) {
  device_status::apply_broadcast(status, RwBytes::new_(body));
}

TEST(DeviceStatusFromBroadcasts, FreshStatus) {
  DeviceStatus status = DeviceStatus::new_();
  EXPECT_EQ(status.levels_index, 0u);
  EXPECT_TRUE(status.levels_refreshed);
  EXPECT_FALSE(status.led || status.fn_layer || status.profile);
  for (auto sample : status.levels) EXPECT_EQ(sample, 0);
}

TEST(DeviceStatusFromBroadcasts, OneByteItems) {
  DeviceStatus status;
  apply_body(status, {0x01, 0x15});
  EXPECT_EQ(status.led, 1);
  // Command 0x15 toggles led: absent became 1 above, and this second one makes it 0.
  apply_body(status, {0x01, 0x15, 0x03, 0x02, 0x04, 77, 0x05, 1, 0x11, 9, 0x10, 4});
  EXPECT_EQ(status.led, 0);
  EXPECT_EQ(status.fn_layer, 2);
  EXPECT_EQ(status.cpu_usage, 77);
  EXPECT_EQ(status.profile, 1);
  EXPECT_EQ(status.key_status, (std::map<std::uint8_t, bool>{{4, true}, {9, false}}));
  apply_body(status, {0x02, 0x42});
  EXPECT_EQ(status.led, 0x42);
  for (int i = 0; i < 256; ++i) apply_body(status, {0x19, 0});
  EXPECT_EQ(status.hall_key_reload, 0);
}

TEST(DeviceStatusFromBroadcasts, QuietBatchesStopTheRingAfterEight) {
  DeviceStatus status;
  status.levels_refreshed = false;
  // The ninth quiet batch is not stored, so the index stops at 8 times 16, or 128. A first sample
  // of 50 is still quiet; 51 (0x33, below) is not, and restarts the ring where it stopped.
  for (int i = 0; i < 9; ++i) apply_body(status, levels_item(0x4032));  // low 14 bits: 50, quiet
  EXPECT_EQ(status.levels_zeros, 8);
  EXPECT_EQ(status.levels_index, 128u);
  EXPECT_TRUE(status.levels_refreshed);
  apply_body(status, levels_item(0x0033));
  EXPECT_EQ(status.levels_zeros, 0);
  EXPECT_EQ(status.levels_index, 144u);
  EXPECT_EQ(status.levels[128], 0x0033);
}

TEST(DeviceStatusFromBroadcasts, RingWrapsAndBadBatchesAreSkipped) {
  testing::LogCapture log;
  DeviceStatus status;
  for (int i = 0; i < 100; ++i) apply_body(status, levels_item(0x2000, 0x2000));
  EXPECT_EQ(status.levels_index, 0u);
  apply_body(status, levels_item(0x1234, 0x2000));
  EXPECT_EQ(status.levels[0], 0x1234);
  EXPECT_EQ(status.levels_index, 16u);

  // The log gives the whole item's size, 32 plus the type byte. A short batch is dropped whole,
  // while one byte too many, below, is accepted.
  apply_body(status, levels_item(0x1234, 0x2000, /*length_byte=*/32));
  EXPECT_EQ(status.levels_index, 16u);
  EXPECT_TRUE(log.wait_for("Bad levels data length: Some(33)"));

  Bytes body = levels_item(0x2000, 0x2000, 34);
  body.insert(body.end(), {0x03, 0x05});  // items after an 0xE1 item are not read
  apply_body(status, body);
  EXPECT_EQ(status.levels_index, 32u);
  EXPECT_FALSE(status.fn_layer);
}

TEST(DeviceStatusFromBroadcasts, DeviceTextsAreLogged) {
  testing::LogCapture log;
  DeviceStatus status;
  // The length 3 covers itself and two letters. A lone 0xC3 is a UTF-8 lead byte without its
  // continuation, so that text is logged as byte values.
  apply_body(status, {0xFF, 0x03, 'o', 'k', 0xFE, 0x02, 0xC3});
  EXPECT_TRUE(log.wait_for("Device msg log: ok"));
  EXPECT_TRUE(log.wait_for("Device msg err (invalid UTF-8): [195], error: "));
  apply_body(status, {0x01, 0x16});
  EXPECT_TRUE(log.wait_for("Unknown sys cmd: 16"));
}

}  // namespace
}  // namespace zuvi::api::zuvi_device
