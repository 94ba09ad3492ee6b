// The ambient light page's rules without a window: the LED range a strip
// lights, the sub-modes of its modes, and its colours.
#include <gtest/gtest.h>

#include "pages/ambient_light/ambient_light_model.hpp"

namespace {

using zuvi::api::zuvi_device::structures::AmbientLED;
using zuvi::api::zuvi_device::structures::RwBytes;

// Builds a full-size flag vector of `AmbientLED::kMapSize` entries, so it compares equal to what
// `flagsOf` returns only when every flag agrees, the unlit ones included. The indexes are
// unchecked and must lie below `kMapSize`.
std::vector<bool> flags(std::initializer_list<int> set) {
  std::vector<bool> all(AmbientLED::kMapSize);
  for (int i : set) all[std::size_t(i)] = true;
  return all;
}

TEST(AmbientModel, TheRangeRunsFromTheFirstToTheLastLitLed) {
  using ambient_light::rangeOf;
  EXPECT_EQ(rangeOf(flags({3, 4, 5, 6, 7}), 10), std::pair(3, 7));
  EXPECT_EQ(rangeOf(flags({2, 5, 9}), 10), std::pair(2, 9));
  EXPECT_EQ(rangeOf(flags({}), 10), std::pair(0, 0));
  EXPECT_EQ(rangeOf(flags({12}), 10), std::pair(0, 0)) << "only the strip's own LEDs count";
  EXPECT_EQ(ambient_light::rangeText(3, 7), "LED Range: 3 - 7");

  // Fractional bounds round inward: 2.4 goes up to 3 and 8.6 down to 8, so an LED is taken in only
  // when the range reaches it.
  EXPECT_EQ(ambient_light::flagsOf(2.4, 8.6), flags({3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(ambient_light::flagsOf(2, 9), flags({2, 3, 4, 5, 6, 7, 8, 9})) << "the gaps fill";
  EXPECT_EQ(ambient_light::flagsOf(0, 127), std::vector<bool>(128, true));
}

TEST(AmbientModel, SubModesOfIndicatorAndDirectionModes) {
  // Mode 4 with three profiles gives the four fixed indications, then one entry per profile,
  // numbered on from 4.
  const auto indicator = ambient_light::subModesFor(4, 3);
  ASSERT_TRUE(indicator.has_value());
  QStringList names;
  for (const auto& [value, name] : indicator->items) names << QStringLiteral("%1 %2").arg(value).arg(name);
  EXPECT_EQ(names.join(QLatin1Char('|')),
            "0 Caps Lock|1 Scroll Lock|2 Num Lock|3 SOCD|4 Profile 1|5 Profile 2|6 Profile 3");
  for (int mode : {5, 6, 7}) EXPECT_EQ(ambient_light::subModesFor(mode, 3)->label, "Brightness Mode");
  for (int mode : {0, 1, 2, 3, 255}) EXPECT_FALSE(ambient_light::subModesFor(mode, 3).has_value());
}

TEST(AmbientModel, TheRangeSpansTheStripsLedsWithinTheRecord) {
  std::vector<std::uint8_t> bytes(36, 0);
  const auto strip = AmbientLED::new_(RwBytes::new_(bytes));
  // The span is the LED count held within 1 to 128: a count of 0 still gives 1, and 200 is cut to
  // the flags a record has.
  for (const auto& [count, span] : {std::pair{10, 10}, std::pair{0, 1}, std::pair{200, 128}}) {
    strip.led_count(std::uint8_t(count));
    EXPECT_EQ(ambient_light::ledSpan(strip), span) << count;
  }
  // Four bytes end before colour 1 begins, so the read falls back to white.
  EXPECT_EQ(ambient_light::colorOf(AmbientLED::new_(RwBytes::new_(std::vector<std::uint8_t>(4, 0))), 1),
            QColor(255, 255, 255))
      << "a missing colour shows white";
  ambient_light::setColor(strip, 2, QColor(1, 2, 3));
  // Colour 2 starts at byte 13, and its first byte is red.
  EXPECT_EQ(strip.into_vec()[13], 1);
  EXPECT_EQ(ambient_light::colorOf(strip, 2), QColor(1, 2, 3));
}

}  // namespace
