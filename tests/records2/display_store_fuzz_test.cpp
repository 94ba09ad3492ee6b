// Walking random image-store bytes: the walk always ends, stays within the
// buffer and splits the store where its records say.
#include <gtest/gtest.h>

#include <random>

#include "records/record_test_util.hpp"
#include "zuvi/api/zuvi_device/structures/display_assets.hpp"

namespace {

using namespace records_test;
using namespace zuvi::api::zuvi_device::structures;

// Store bytes that look like records often enough to be walked: heads of
// every kind of type and length (small, past the end, near the 32-bit
// limit), data of any bytes, cut off anywhere.
Bytes random_store(std::mt19937& random) {
  auto pick = [&](std::uint32_t below) { return std::uniform_int_distribution<std::uint32_t>(0, below - 1)(random); };
  const std::uint8_t types[] = {1, 2, 6, 0, 3, 0xFF};
  Bytes store;
  for (std::uint32_t records = pick(6); records > 0; --records) {
    std::uint32_t data_len = 0;
    switch (pick(4)) {
      case 0: data_len = pick(64); break;
      case 1: data_len = 0xFFFFFFFFu - pick(24); break;
      default: data_len = pick(16) * 4; break;
    }
    store.push_back(pick(4) ? types[pick(std::size(types))] : static_cast<std::uint8_t>(pick(256)));
    for (int i = 0; i < 7; ++i) store.push_back(static_cast<std::uint8_t>(pick(256)));
    for (int i = 0; i < 4; ++i) store.push_back(static_cast<std::uint8_t>(data_len >> (8 * i)));
    for (std::uint32_t i = 0, n = std::min<std::uint32_t>(data_len, 80); i < n; ++i) store.push_back(pick(256));
  }
  store.resize(pick(static_cast<std::uint32_t>(store.size()) + 1));
  return store;
}

TEST(DisplayStoreFuzz, WalksOfRandomStoresEndWithinTheBuffer) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 3000; ++round) {
    const Bytes bytes = random_store(random);
    // Every other store is a window onto a larger buffer, whose records may
    // reach into the bytes after the window.
    const std::size_t lead = round % 2 ? 5 : 0;
    const std::size_t tail = round % 2 ? 17 : 0;
    Bytes buffer(lead + bytes.size() + tail, 0xCC);
    std::fill_n(buffer.begin(), lead, 0x02);
    std::copy(bytes.begin(), bytes.end(), buffer.begin() + static_cast<std::ptrdiff_t>(lead));
    auto store = DisplayAssets::new_(*view_of(buffer).ref_at(lead, bytes.size()));

    std::vector<DisplayData> records;
    std::uint32_t used = 0;
    logged_by([&] {
      records = store.datas();
      used = store.used_len();
    });

    SCOPED_TRACE(testing::Message() << "round " << round << ", " << bytes.size() << " bytes");
    std::uint64_t at = 0;
    for (const auto& record : records) {
      ASSERT_EQ(record.bytes().offset(), lead + at) << "records follow each other from 0";
      ASSERT_LE(record.bytes().offset() + record.len(), buffer.size());
      ASSERT_LT(at, bytes.size()) << "a record starts within the store";
      ASSERT_EQ(record.len(), 12 + std::uint64_t{*record.data_len()});
      at += record.len();
    }
    // The walk ends where the records end, or past the store after a record
    // whose declared length runs beyond it.
    if (used != at) {
      ASSERT_GT(used, bytes.size());
    }
  }
}

}  // namespace
