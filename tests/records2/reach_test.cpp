// The bytes a view reaches up to its buffer's end, and writes cut there.
#include <gtest/gtest.h>

#include "records/record_test_util.hpp"
#include "zuvi/api/zuvi_device/structures/reach.hpp"

namespace {

using namespace records_test;
using namespace zuvi::api::zuvi_device::structures;

// with_rest returns the callback's result in an optional, and nullopt when the offset lies beyond
// the buffer. An empty rest thus stays distinct from no rest.
std::optional<std::size_t> rest_len(const RwBytes& view, std::size_t offset) {
  return view.with_rest(offset, [](std::span<std::uint8_t> rest) { return rest.size(); });
}

TEST(Reach, RestRunsFromAnOffsetToTheBufferEnd) {
  auto whole = view_of(counting(40));
  // Covers bytes 16 to 23 of 40. Offsets count from the window's start, but the rest runs to the
  // end of the buffer: offset 0 leaves 40 - 16 = 24 bytes, offset 23 leaves 1, and offset 30 would
  // be byte 46.
  auto window = *whole.ref_at(16, 8);
  auto at_end = *whole.ref_at(40, 0);
  struct Case {
    const char* name;
    RwBytes view;
    std::size_t offset;
    std::optional<std::size_t> rest;
  };
  const Case cases[] = {
      {"whole buffer", whole, 0, 40},
      {"inside", whole, 13, 27},
      {"at the end", whole, 40, 0},
      {"beyond the end", whole, 41, std::nullopt},
      {"far beyond", whole, SIZE_MAX, std::nullopt},
      {"window reaches past its own length", window, 0, 24},
      {"window, inside", window, 23, 1},
      {"window, beyond", window, 30, std::nullopt},
      {"empty window at the end", at_end, 0, 0},
      {"empty buffer", view_of({}), 0, 0},
      {"one byte", view_of({1}), 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rest_len(c.view, c.offset), c.rest);
  }
  // Sizes 0 to 2 put offset 3 beyond the end, size 3 puts it exactly there with 0 bytes left, and
  // larger sizes leave size - 3.
  for (std::size_t size = 0; size < 70; ++size) {
    EXPECT_EQ(rest_len(view_of(Bytes(size)), 3), size >= 3 ? std::optional(size - 3) : std::nullopt) << size;
  }
}

TEST(Reach, RestSeesTheBufferAndWritesThrough) {
  auto view = view_of(counting(6));
  auto seen = view.with_rest(2, [](std::span<std::uint8_t> rest) {
    // Copied before the write below, so seen still holds the old 2 while the view shows 0xAA.
    Bytes before(rest.begin(), rest.end());
    rest[0] = 0xAA;
    return before;
  });
  EXPECT_EQ(seen, (Bytes{2, 3, 4, 5}));
  EXPECT_EQ(view.u8(2), 0xAA);
}

// From offset 3 of five bytes only 1 and 2 fit, and the 3 is dropped without any report. An offset
// past the end stores nothing.
TEST(Reach, StoreWithinReachCutsAtTheBufferEnd) {
  auto view = view_of(Bytes(5, 0));
  store_within_reach(view, 3, Bytes{1, 2, 3});
  EXPECT_EQ(view.into_vec(), (Bytes{0, 0, 0, 1, 2}));
  store_within_reach(view, 6, Bytes{9});
  EXPECT_EQ(view.into_vec(), (Bytes{0, 0, 0, 1, 2}));
}

}  // namespace
