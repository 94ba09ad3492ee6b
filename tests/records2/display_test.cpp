// Display image records and image stores: framing, the data area, record
// lengths and walking a store, also a short or overlong one.
#include <gtest/gtest.h>

#include "records/record_test_util.hpp"
#include "zuvi/api/zuvi_device/structures/display_assets.hpp"
#include "zuvi/api/zuvi_device/structures/display_data.hpp"

namespace {

using namespace records_test;
using namespace zuvi::api::zuvi_device::structures;

// Checks image records, which are a 12-byte head followed by data, and stores, which are such
// records laid end to end. The head declares the data length at offset 8, and that number drives
// everything else: the extent of the data area, the record's total length and the step from one
// record to the next when a store is walked. Many cases therefore declare a length that disagrees
// with the bytes present. Byte strings are joined with this helper and compared whole, so stray
// writes show up too.
Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A record head of `data_type` declaring `data_len` data bytes.
Bytes head(std::uint8_t data_type, std::uint32_t data_len) {
  // The length goes in low byte first at offsets 8 to 11. No data is appended, so a caller can
  // declare more bytes than it supplies.
  return {data_type, 1, 0, 0, 4, 0, 2, 0, static_cast<std::uint8_t>(data_len), static_cast<std::uint8_t>(data_len >> 8),
          static_cast<std::uint8_t>(data_len >> 16), static_cast<std::uint8_t>(data_len >> 24)};
}

TEST(DisplayData, CreateFramesTheDataAndPadsWithCC) {
  struct Case {
    std::size_t data_len;
    Bytes record;
  };
  // Data is padded to a multiple of four and the head declares the padded length: 10 bytes become
  // 12 (0C), 1 becomes 4, while 8 and 0 need no padding. The original length is not kept, so a
  // reader cannot tell padding from data.
  const Case cases[] = {
      {10, concat({{0x06, 0x01, 0x05, 0x00, 0x10, 0x00, 0x08, 0x00, 0x0C, 0x00, 0x00, 0x00}, counting(10, 0xA0),
                   {0xCC, 0xCC}})},
      {8, concat({{0x06, 0x01, 0x05, 0x00, 0x10, 0x00, 0x08, 0x00, 0x08, 0x00, 0x00, 0x00}, counting(8, 0xA0)})},
      {1, concat({{0x06, 0x01, 0x05, 0x00, 0x10, 0x00, 0x08, 0x00, 0x04, 0x00, 0x00, 0x00}, {0xA0, 0xCC, 0xCC, 0xCC}})},
      {0, {0x06, 0x01, 0x05, 0x00, 0x10, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.data_len << " data bytes");
    auto record = DisplayData::create(6, 1, 5, 16, 8, counting(c.data_len, 0xA0));
    EXPECT_EQ(record.into_vec(), c.record);
    EXPECT_EQ(record.len(), c.record.size());
    EXPECT_EQ(record.data(), Bytes(c.record.begin() + 12, c.record.end())) << "the data area ends with the padding";
    EXPECT_EQ(record.packet_len(0), c.record.size());
  }
}

TEST(DisplayData, TheHeadFieldAtTwoAsByteAndAsWord) {
  // The two fields overlap: the count is the byte at offset 2, the code is the little-endian word
  // at 2 and 3. Writing 7 changes 05 01 to 07 01, so the code then reads 0x0107.
  auto record = DisplayData::new_(view_of(concat({{2, 1, 0x05, 0x01}, Bytes(8, 0)})));
  EXPECT_EQ(record.color_table_count(7), 7);
  EXPECT_EQ(record.bytes().vec(2, 2), (Bytes{0x07, 0x01}));
  EXPECT_EQ(record.character_code(), 0x0107);
}

TEST(DisplayData, DataAreaByItsDeclaredLength) {
  struct Case {
    const char* name;
    Bytes record;
    OptBytes value;
    OptBytes result;
    Bytes after;
  };
  // The trailing 9 lies outside the declared four bytes; reads must not return it and writes must
  // not change it.
  const Bytes four = concat({head(2, 4), {1, 2, 3, 4}, {9}});
  // A write needs at least the declared number of bytes and stores just that many, yet returns the
  // full value it was given. The area must also lie inside the buffer: 12 + 8 = 20 is past the end
  // of a 16-byte record, so both reading and writing give nothing.
  const Case cases[] = {
      {"read stops at the declared length", four, std::nullopt, Bytes{1, 2, 3, 4}, four},
      {"no data length", Bytes(11, 2), std::nullopt, std::nullopt, Bytes(11, 2)},
      {"declared area past the end", concat({head(2, 8), {1, 2, 3, 4}}), std::nullopt, std::nullopt,
       concat({head(2, 8), {1, 2, 3, 4}})},
      {"write longer: the first data_len bytes", four, Bytes{5, 6, 7, 8, 9, 10}, Bytes{5, 6, 7, 8, 9, 10},
       concat({head(2, 4), {5, 6, 7, 8}, {9}})},
      {"write shorter: nothing", four, Bytes{5, 6, 7}, std::nullopt, four},
      {"write past the end: nothing", concat({head(2, 8), {1, 2, 3, 4}}), Bytes(8, 7), std::nullopt,
       concat({head(2, 8), {1, 2, 3, 4}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto record = DisplayData::new_(view_of(c.record));
    EXPECT_EQ(record.data(c.value), c.result);
    EXPECT_EQ(record.into_vec(), c.after);
  }
}

TEST(DisplayData, PacketLength) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::uint32_t offset;
    OptU32 len;
  };
  // Losing one byte leaves 11, so the length field at 8 to 11 is incomplete and no record length
  // can be worked out.
  Bytes cut_head = head(2, 20);
  cut_head.pop_back();
  // The result is 12 plus the declared length, and the data itself need not be present: a bare
  // head declaring 20 gives 32. 0xFFFFFFF3 + 12 is just 0xFFFFFFFF, but 0xFFFFFFF4 + 12 would wrap
  // to 0, a length that would keep a walk from advancing, so it gives no value.
  const Case cases[] = {
      {"type 3 begins no record", head(3, 20), 0, std::nullopt},
      {"type 2", head(2, 20), 0, 32},
      {"type 1", head(1, 0), 0, 12},
      {"type 6", head(6, 4), 0, 16},
      {"at an offset", concat({{0xFF, 0xFF}, head(6, 8)}), 2, 20},
      {"head cut off", cut_head, 0, std::nullopt},
      {"offset past the end", head(2, 20), 40, std::nullopt},
      {"largest length that fits 32 bits", head(2, 0xFFFFFFF3u), 0, 0xFFFFFFFFu},
      {"length within 12 of the 32-bit limit", head(2, 0xFFFFFFF4u), 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DisplayData::new_(view_of(c.bytes)).packet_len(c.offset), c.len);
  }
}

TEST(DisplayAssets, CreateJoinsCopiesOfTheRecords) {
  auto first = DisplayData::create(6, 1, 5, 16, 8, counting(10));
  auto second = DisplayData::create(2, 1, 0, 2, 2, counting(8));
  auto store = DisplayAssets::create({first, second});
  // 10 data bytes are padded to 12, so the records take 12 + 12 = 24 and 12 + 8 = 20 bytes.
  EXPECT_EQ(store.len(), 44u);
  EXPECT_EQ(store.into_vec(), concat({first.into_vec(), second.into_vec()}));
  // Changes the source record after the join; the store must still show the width of 16 that it
  // copied.
  first.width(99);
  EXPECT_EQ(store.datas().at(0).width(), 16) << "the store shares nothing with the given records";

  EXPECT_EQ(DisplayAssets::create({}).len(), 0u);
  // A record handed out by another store is copied as far as its view goes.
  auto copied = DisplayAssets::create({store.datas().at(1)});
  EXPECT_EQ(copied.into_vec(), second.into_vec());
}

TEST(DisplayAssets, WalkingStores) {
  const Bytes first = DisplayData::create(6, 1, 5, 16, 8, counting(10)).into_vec();   // 24 bytes
  const Bytes second = DisplayData::create(2, 1, 0, 2, 2, counting(8)).into_vec();    // 20 bytes
  struct Case {
    const char* name;
    Bytes store;
    std::vector<std::pair<std::size_t, std::size_t>> records;  // offset, length
    std::string log;
    std::uint32_t used_len;
  };
  // A walk ends quietly when it reaches the end of the store, and with a log line when no record
  // begins there or the next one does not fit. used_len also counts a record that runs past the
  // end: 24 + 112 = 136 in a 40-byte store. So a result above the store's size means the last
  // record is cut off. In the final case 24 + 4294967292 exceeds 32 bits and the sum stops at
  // 0xFFFFFFFF instead of wrapping to a small, plausible value.
  const Case cases[] = {
      {"empty", {}, {}, "", 0},
      {"two records, nothing after", concat({first, second}), {{0, 24}, {24, 20}}, "", 44},
      {"records then filler", concat({first, second, Bytes(20, 0xFF)}), {{0, 24}, {24, 20}},
       "[debug] DisplayAssets::datas: packet_len is None\n", 44},
      {"records then erased zero bytes", concat({first, Bytes(8, 0)}), {{0, 24}},
       "[debug] DisplayAssets::datas: packet_len is None\n", 24},
      {"a record longer than the store", concat({head(2, 100), Bytes(28, 0)}), {},
       "[debug] Index out of bounds for bytes: 0 + 112 > 40\n[debug] DisplayAssets::datas: ref bytes is None\n", 112},
      {"a record, then one that runs past the end", concat({first, head(6, 100), Bytes(4, 0)}), {{0, 24}},
       "[debug] Index out of bounds for bytes: 24 + 112 > 40\n[debug] DisplayAssets::datas: ref bytes is None\n", 136},
      {"a cut-off head", {0x02, 0, 0, 0, 0}, {}, "[debug] DisplayAssets::datas: packet_len is None\n", 0},
      {"a record, then a cut-off head", concat({second, {0x06, 0, 0}}), {{0, 20}},
       "[debug] DisplayAssets::datas: packet_len is None\n", 20},
      {"a declared length far past 32 bits of store", concat({first, head(2, 0xFFFFFFF0u)}), {{0, 24}},
       "[debug] Index out of bounds for bytes: 24 + 4294967292 > 36\n"
       "[debug] DisplayAssets::datas: ref bytes is None\n",
       0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = DisplayAssets::new_(view_of(c.store));
    std::vector<DisplayData> records;
    // Only the datas() walk is captured; used_len() runs later, outside the capture, so its output
    // plays no part in this comparison.
    EXPECT_EQ(logged_by([&] { records = store.datas(); }), c.log);
    // Must stop the test on a mismatch, because the loop below indexes the expected list by the
    // actual count.
    ASSERT_EQ(records.size(), c.records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].bytes().offset(), c.records[i].first);
      EXPECT_EQ(records[i].len(), c.records[i].second);
    }
    EXPECT_EQ(store.used_len(), c.used_len);
  }
}

TEST(DisplayAssets, RecordsOfAStoreAreWindowsOntoIt) {
  auto store = DisplayAssets::create(
      {DisplayData::create(6, 1, 5, 16, 8, counting(10)), DisplayData::create(2, 1, 0, 2, 2, counting(8))});
  auto records = store.datas();
  records.at(1).width(0x0304);
  // The second record starts at 24 and its width is at offset 4 within it, hence 28; 0x0304 is
  // stored low byte first.
  EXPECT_EQ(store.bytes().vec(28, 2), (Bytes{0x04, 0x03}));
  // A fresh walk reads the new width from the store, so the change is not held only in the earlier
  // record handle.
  EXPECT_EQ(store.datas().at(1).width(), 0x0304);
  EXPECT_EQ(records.at(1).into_vec().size(), 20u) << "a window copies out only its own record";
}

}  // namespace
