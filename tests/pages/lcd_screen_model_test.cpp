// The LCD screen page's rules without a window: the element types and
// their arguments, masks, backgrounds, dragged numbers, the screen modes
// the page holds the device in, and the preview's geometry and pace.
#include <gtest/gtest.h>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/lcd_screen/lcd_draw_data_types.hpp"
#include "pages/lcd_screen/lcd_screen_model.hpp"
#include "pages/lcd_screen/screen_stream_model.hpp"

namespace {

using namespace lcd_screen;
using zuvi::api::zuvi_device::byte_converter::RwBytes;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;

// An element of the device's layout: type, key, event, mask, four info
// bytes, x, y, colour, background, reserve, then a text area.
LcdDrawData element(std::uint8_t type, std::uint16_t color, std::uint8_t mixing) {
  std::vector<std::uint8_t> bytes(52, 0);
  bytes[0] = type;
  bytes[5] = mixing;
  bytes[12] = std::uint8_t(color);
  bytes[13] = std::uint8_t(color >> 8);
  bytes[14] = 0x34;
  bytes[15] = 0x12;
  return LcdDrawData::new_(RwBytes::new_(std::move(bytes)));
}

class LcdScreenModel : public ::testing::Test {
 protected:
  L10nScope scope{QStringList{QStringLiteral("en")}};
  AppL10n l10n = AppL10n::of();
};

TEST_F(LcdScreenModel, EveryTypeHasItsArgumentsAndName) {
  struct Row {
    int type;
    QStringList arguments;
    QString name;
  };
  const Row rows[] = {
      {0, {}, "None"},
      {1, {"xy", "event", "color", "width", "height"}, "Pure Color"},
      {2, {"xy", "event", "widget_index", "w_mixmod", "text_color"}, "Widget"},
      {3, {"xy", "digit", "f_mixmod", "text_color"}, "Press Counter"},
      {4, {"xy", "event", "f_mixmod", "text_color", "str"}, "ASCII Texts"},
      {6, {"xy", "event", "asset_index"}, "Built-in images"},
      {7, {"xy", "event", "asset_index"}, "Custom Images"},
      {255, {}, "Clear"},
  };
  std::vector<int> types;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    types.push_back(row.type);
    EXPECT_EQ(LcdDrawDataTypes::arguments(row.type), row.arguments);
    EXPECT_EQ(LcdDrawDataTypes::getName(l10n, row.type), row.name);
    EXPECT_EQ(LcdDrawDataTypes::rowName(l10n, row.type), row.name);
  }
  EXPECT_EQ(LcdDrawDataTypes::types(), types);
  EXPECT_EQ(LcdDrawDataTypes::get(3), "xy,digit,f_mixmod,text_color~PressCounter");
  EXPECT_EQ(LcdDrawDataTypes::choices(l10n).size(), types.size());

  // A type without a row: nothing to edit, named by its number in the list.
  for (int type : {5, 8, 254}) {
    SCOPED_TRACE(type);
    EXPECT_FALSE(LcdDrawDataTypes::get(type));
    EXPECT_FALSE(LcdDrawDataTypes::getName(l10n, type));
    EXPECT_TRUE(LcdDrawDataTypes::arguments(type).isEmpty());
    EXPECT_EQ(LcdDrawDataTypes::rowName(l10n, type), QStringLiteral("Type %1").arg(type));
  }
}

TEST_F(LcdScreenModel, LayersAreTabsInOrderWithTheirCommands) {
  const std::pair<ScreenLayer, std::uint8_t> layers[] = {
      {ScreenLayer::bootup, 0x21}, {ScreenLayer::main, 0x22}, {ScreenLayer::sleep, 0x23}};
  for (int tab = 0; tab < kLayerCount; ++tab) {
    EXPECT_EQ(layerAt(tab), layers[tab].first);
    EXPECT_EQ(tabOf(layers[tab].first), tab);
    EXPECT_EQ(layerCommand(layers[tab].first), layers[tab].second);
  }
}

TEST_F(LcdScreenModel, AMaskBitLeavesTheElementOutOnItsLayer) {
  // 0x05 leaves layers 0 and 2 out: their dots are unlit, layer 1's lit.
  EXPECT_TRUE(maskedOn(0x05, 0));
  EXPECT_FALSE(maskedOn(0x05, 1));
  EXPECT_TRUE(maskedOn(0x05, 2));
  EXPECT_EQ(toggled(0x05, 0), 0x04);
  EXPECT_EQ(toggled(0x00, 2), 0x04);
  EXPECT_EQ(toggled(0x80, 7), 0x00);
}

TEST_F(LcdScreenModel, ABackgroundIsTheForegroundsComplement) {
  for (std::uint8_t type : {2, 4}) {
    SCOPED_TRACE(int(type));
    const LcdDrawData red = element(type, 0xF800, 1);
    EXPECT_FALSE(hasBackground(red));
    setBackground(red, true);
    EXPECT_TRUE(hasBackground(red));
    EXPECT_EQ(red.bg_color(), 0x07FF);
    EXPECT_EQ(red.into_vec()[5], 0);
    setBackground(red, false);
    EXPECT_FALSE(hasBackground(red));
    EXPECT_EQ(red.into_vec()[5], 1);
    EXPECT_EQ(red.bg_color(), 0x07FF) << "the background colour stays";
  }
  // Without a background the colour behind is not touched.
  const LcdDrawData plain = element(4, 0xF800, 0);
  setBackground(plain, false);
  EXPECT_EQ(plain.bg_color(), 0x1234);
}

TEST_F(LcdScreenModel, ADraggedNumberMovesByHalfThePointerTruncatedTowardZero) {
  struct Case {
    double start;
    std::vector<double> moves;
    std::vector<int> values;
  };
  const Case cases[] = {
      {20, {10}, {25}},
      {20, {-3}, {18}},           // 18.5
      {0, {-3}, {-1}},            // -1.5 toward zero
      {0, {1, 1, 1}, {0, 1, 1}},  // the halves add up
      {32760, {40}, {32767}},     // held to the 16-bit range
      {-32760, {-40}, {-32768}},
  };
  for (const Case& c : cases) {
    DraggedNumber number{c.start};
    std::vector<int> values;
    for (double dx : c.moves) values.push_back(number.move(dx));
    EXPECT_EQ(values, c.values) << c.start;
  }
}

// The writes of the screen modes, as the page's steps make them.
TEST_F(LcdScreenModel, EachLayerHoldsItsModeAndGivesTheOtherValueBack) {
  constexpr std::uint32_t kClock = 3600;
  constexpr std::uint8_t kTimeout = 60;
  ScreenModeState state(kClock, kTimeout);
  const auto writes = [](std::optional<std::uint32_t> clock, std::optional<std::uint8_t> timeout) {
    return std::pair(clock, timeout);
  };
  const auto got = [](const ScreenModeWrites& w) { return std::pair(w.clock, w.timeout); };

  // Opening on main: the screen never sleeps, the clock is left alone.
  EXPECT_EQ(got(state.apply(ScreenLayer::main, seconds(0))), writes(std::nullopt, 255));
  EXPECT_EQ(got(state.apply(ScreenLayer::main, seconds(2))), writes(std::nullopt, 255));
  // Boot-up: the time-out goes back first, the clock goes to 0, again each time.
  EXPECT_EQ(got(state.apply(ScreenLayer::bootup, seconds(3))), writes(0, kTimeout));
  EXPECT_EQ(got(state.apply(ScreenLayer::bootup, seconds(6))), writes(0, std::nullopt));
  // Sleep after boot-up: the clock as it would read, 9.9 seconds on.
  EXPECT_EQ(got(state.apply(ScreenLayer::sleep, microseconds(9'900'000))), writes(kClock + 9, 0));
  EXPECT_TRUE(state.holdsAnything());
  // A save stores the user's values; the mode is held on.
  EXPECT_EQ(got(state.userValues(seconds(12), false)), writes(std::nullopt, kTimeout));
  EXPECT_TRUE(state.holdsAnything());
  // Closing gives back what is held, once.
  EXPECT_EQ(got(state.userValues(seconds(12), true)), writes(std::nullopt, kTimeout));
  EXPECT_FALSE(state.holdsAnything());
  EXPECT_TRUE(state.userValues(seconds(13), true).empty());

  // Closing in boot-up gives the clock back.
  ScreenModeState booting(kClock, kTimeout);
  booting.apply(ScreenLayer::bootup, seconds(0));
  EXPECT_EQ(got(booting.userValues(seconds(5), true)), writes(kClock + 5, std::nullopt));
}

TEST_F(LcdScreenModel, AUserWhoseScreenNeverSleepsHasNothingToGetBackInMain) {
  ScreenModeState state(100, ScreenModeState::kNeverSleep);
  EXPECT_EQ(state.apply(ScreenLayer::main, seconds(0)).timeout, ScreenModeState::kNeverSleep);
  EXPECT_FALSE(state.holdsAnything());
  EXPECT_TRUE(state.userValues(seconds(1), true).empty());
}

TEST_F(LcdScreenModel, ThePreviewLeavesRoomAroundTheScreen) {
  EXPECT_EQ(screen_stream::boxSize({160, 80}), QSize(224, 144));
  EXPECT_EQ(screen_stream::frameLength({160, 80}), 25'600u);
  EXPECT_EQ(screen_stream::gizmoAt(10, 20), QPoint(42, 52));
  // A drag of (+5, -3) from there.
  using Site = std::pair<std::int16_t, std::int16_t>;
  EXPECT_EQ(screen_stream::siteAt(QPointF(47, 49)), Site(15, 17));
  EXPECT_EQ(screen_stream::siteAt(QPointF(47.9, 0.5)), Site(15, -32));
  EXPECT_EQ(screen_stream::siteAt(QPointF(1e6, -1e6)), Site(32767, -32768));
  EXPECT_FALSE(screen_stream::hasGizmo(0));
  EXPECT_FALSE(screen_stream::hasGizmo(255));
  EXPECT_TRUE(screen_stream::hasGizmo(1));
}

TEST_F(LcdScreenModel, PullsKeepTheirPeriodOnAverageAndALatePullIsNotMadeUp) {
  // Each timer waits whole milliseconds, yet 30 pulls take 30 periods.
  microseconds now{0};
  for (int pull = 0; pull < 30; ++pull) now += screen_stream::delayToNextPull(now);
  EXPECT_GE(now, screen_stream::kFramePeriod * 30);
  EXPECT_LT(now, screen_stream::kFramePeriod * 30 + milliseconds(1));
  // The pull due at 33.334 ms runs 100 ms late: the next is the one due at
  // 166.670 ms, not the three missed meanwhile.
  EXPECT_EQ(screen_stream::delayToNextPull(microseconds(133'500)), milliseconds(34));
}

}  // namespace
