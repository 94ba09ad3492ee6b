// The Meter page's logic without a window: the red of a meter level, the
// menu store's test pattern and the progress line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pages/meter/meter_model.hpp"

namespace {

// The product is cut, not rounded: 0.999 * 85 is 84.915 and gives 84. Levels outside the range
// give no value instead of being clamped. NaN needs its own case because it compares false with
// both limits.
TEST(MeterModel, RedIsTheWholePartOfLevelTimes85WithinZeroToOne) {
  const std::vector<std::pair<double, std::optional<std::uint8_t>>> cases{
      {0.0, 0},   {0.5, 42},          {1.0, 85},           {0.999, 84},
      {0.0117, 0}, {-0.01, std::nullopt}, {1.01, std::nullopt}, {std::nan(""), std::nullopt},
  };
  for (const auto& [level, red] : cases) EXPECT_EQ(meter::redOfLevel(level), red) << "level " << level;
}

TEST(MeterModel, TestPatternIs1024BytesCountingUpModulo256) {
  const auto pattern = meter::menuAssetsTestPattern();
  // Stops the test on a wrong size, before the indexing below could run past the end.
  ASSERT_EQ(pattern.size(), 1024u);
  for (std::size_t i = 0; i < pattern.size(); ++i) ASSERT_EQ(pattern[i], i % 256) << "byte " << i;
  EXPECT_EQ(pattern[256], 0);
  EXPECT_EQ(pattern[512], 0);
  EXPECT_EQ(pattern[768], 0);
  EXPECT_EQ(pattern[1023], 255);
}

// The input is a fraction, not a percentage: 1.0 / 3.0 becomes 33.33, and whole values still show
// both decimals.
TEST(MeterModel, ProgressLineShowsPercentWithTwoDecimals) {
  EXPECT_EQ(meter::progressLine(0.5), "Progress: 50.00%");
  EXPECT_EQ(meter::progressLine(1.0 / 3.0), "Progress: 33.33%");
  EXPECT_EQ(meter::progressLine(1.0), "Progress: 100.00%");
  EXPECT_EQ(meter::progressLine(0.0), "Progress: 0.00%");
}

}  // namespace
