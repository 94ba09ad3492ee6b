// How far a view reaches into its buffer, and writes cut at the buffer's end.
#include <gtest/gtest.h>

#include "records/record_test_util.hpp"
#include "zuvi/api/zuvi_device/structures/reach.hpp"

namespace {

using namespace records_test;
using namespace zuvi::api::zuvi_device::structures;

TEST(Reach, BytesFromAnOffsetToTheBufferEnd) {
  auto whole = view_of(counting(40));
  auto window = *whole.ref_at(16, 8);
  auto at_end = *whole.ref_at(40, 0);
  struct Case {
    const char* name;
    RwBytes view;
    std::size_t offset, reach;
  };
  const Case cases[] = {
      {"whole buffer", whole, 0, 40},
      {"inside", whole, 13, 27},
      {"at the end", whole, 40, 0},
      {"beyond the end", whole, 41, 0},
      {"far beyond", whole, SIZE_MAX, 0},
      {"window reaches past its own length", window, 0, 24},
      {"window, inside", window, 23, 1},
      {"window, beyond", window, 30, 0},
      {"empty window at the end", at_end, 0, 0},
      {"empty buffer", view_of({}), 0, 0},
      {"one byte", view_of({1}), 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reach_len(c.view, c.offset), c.reach);
  }
  for (std::size_t size = 0; size < 70; ++size) {
    EXPECT_EQ(reach_len(view_of(Bytes(size)), 3), size > 3 ? size - 3 : 0) << size;
  }
}

TEST(Reach, StoreWithinReachCutsAtTheBufferEnd) {
  auto view = view_of(Bytes(5, 0));
  store_within_reach(view, 3, Bytes{1, 2, 3});
  EXPECT_EQ(view.into_vec(), (Bytes{0, 0, 0, 1, 2}));
  store_within_reach(view, 6, Bytes{9});
  EXPECT_EQ(view.into_vec(), (Bytes{0, 0, 0, 1, 2}));

  auto rest = with_rest(view, 2, [](std::span<std::uint8_t> bytes) { return bytes.size(); });
  EXPECT_EQ(rest, 3u);
  EXPECT_EQ(with_rest(view, 6, [](std::span<std::uint8_t> bytes) { return bytes.size(); }), std::nullopt);
}

}  // namespace
