// The dynamic keystroke editor's rules without a window: the behaviour
// bytes a grid gesture makes, the dots and bars drawn from a byte, and the
// depth labels' limits.
#include <gtest/gtest.h>

#include "pages/advanced_key/dks_model.hpp"

namespace {

TEST(DksGridController, NodesAndPositionsRoundHalvesAwayFromZeroWithinTheGrid) {
  EXPECT_EQ(dks::grid2pos({2, 3}), QPointF(23 + 54 * 3, 38 + 54 * 2));
  struct Case {
    QPointF pos;
    dks::Node node;
  };
  const Case cases[] = {
      {{23, 38}, {0, 0}},   {{50, 65}, {1, 1}},      {{49.9, 64.9}, {0, 0}},
      {{-100, -100}, {0, 0}}, {{1000, 1000}, {3, 3}}, {{185, 200}, {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pos.x() << ", " << c.pos.y());
    EXPECT_EQ(dks::pos2grid(c.pos), c.node);
  }
}

// One gesture on a row: the byte before, what the user did, the byte after.
TEST(DksGridController, GesturesSetTheBehaviourBits) {
  struct Case {
    const char* gesture;
    int before;
    int start;
    int end;  // of a drag; -1 for a tap on the item that begins at `start`
    int after;
  };
  const Case cases[] = {
      {"a dot at stage 0", 0, 0, 0, 0b1},
      {"a dot at stage 3", 0, 3, 3, 0b1000000},
      {"a bar from stage 0 to 2", 0, 0, 2, 11},
      {"a bar from stage 0 to 3", 0, 0, 3, 0b101011},
      {"a bar from stage 1 to 3", 0, 1, 3, 0b101100},
      {"a dot after a bar", 11, 2, 2, 27},
      {"a bar up to a dot", 4, 0, 1, 7},
      {"a release left of the start is a dot", 0, 2, 1, 0b10000},
      {"a dot keeps a following stage's bits", 0b100000, 1, 1, 0b100100},
      {"tapping a bar removes the stages it holds", 11, 0, -1, 0},
      {"tapping a dot after a bar leaves the bar", 27, 2, -1, 11},
      {"tapping a bar up to a dot leaves the dot", 7, 0, -1, 4},
      {"tapping a bar to the end", 0b101011, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gesture);
    const int after = c.end < 0 ? dks::removeAt(c.before, c.start) : dks::release(c.before, c.start, c.end);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(after & 0x80, 0);
  }
}

TEST(DksGridController, ADragStartsOnAnEmptyStageAndStopsBeforeTheRowsNextAction) {
  EXPECT_TRUE(dks::canStart(0, 0));
  EXPECT_FALSE(dks::canStart(0b1, 0));     // a dot
  EXPECT_FALSE(dks::canStart(0b1000, 1));  // a bar going on
  EXPECT_TRUE(dks::canStart(0b1, 1));
  // A dot at stage 1: from stage 0 the pointer reaches stage 1's node but
  // not stage 2's.
  EXPECT_TRUE(dks::canReach(0b100, 0, dks::grid2pos({0, 1}).x()));
  EXPECT_FALSE(dks::canReach(0b100, 0, dks::grid2pos({0, 2}).x()));
  EXPECT_TRUE(dks::canReach(0, 0, dks::grid2pos({0, 3}).x() + 40));
}

TEST(DksGridController, ItemsAreDrawnFromTheByte) {
  using Items = std::vector<dks::Item>;
  // Dots are 25 wide centred on their node; a bar runs from its start node
  // to 25 pixels short of the node where the action ends.
  EXPECT_EQ(dks::itemsOf(1, 0), Items{});
  EXPECT_EQ(dks::itemsOf(1, 0b1), (Items{{1, 0, 23 - 12.5, 25}}));
  EXPECT_EQ(dks::itemsOf(0, 11), (Items{{0, 0, 23 - 12.5, 106 - 23 + 25}}));
  EXPECT_EQ(dks::itemsOf(0, 27), (Items{{0, 0, 23 - 12.5, 106 - 23 + 25}, {0, 2, 131 - 12.5, 25}}));
  EXPECT_EQ(dks::itemsOf(0, 0b101011), (Items{{0, 0, 23 - 12.5, 160 - 23 + 25}}));
  // A bar still going on after stage 3 ends at the last node.
  EXPECT_EQ(dks::itemsOf(1, 0b10101100), (Items{{1, 1, 77 - 12.5, 185 - 77 + 25}}));
  EXPECT_EQ(dks::itemsOf(3, 0b11000000), (Items{{3, 3, 185 - 12.5, 25}}));
}

TEST(DksDepth, LabelsMoveTwentyPixelsPerMillimetreWithinTheOrder) {
  const dks::DepthLimits limits{1.3, 3.7, 4.0};
  dks::DepthDrag first{false, 1.3, 100};
  EXPECT_NEAR(*first.move(120, limits), 2.3, 1e-9);
  EXPECT_EQ(first.move(150, limits), std::nullopt);  // past the second depth
  dks::DepthDrag second{true, 3.7, 100};
  EXPECT_EQ(second.move(110, limits), std::nullopt);  // past the stroke
  EXPECT_NEAR(*second.move(98, limits), 3.6, 1e-9);
  EXPECT_EQ(second.move(0, limits), std::nullopt);  // below the first depth

  // With a 2.0 mm stroke the default 3.7 mm moves only once dragged to 2.0.
  const dks::DepthLimits shortKey{1.3, 3.7, 2.0};
  dks::DepthDrag onShortKey{true, 3.7, 100};
  EXPECT_EQ(onShortKey.move(80, shortKey), std::nullopt);
  EXPECT_NEAR(*onShortKey.move(66, shortKey), 2.0, 1e-9);
}

TEST(DksDepth, PastZeroTheLabelWaitsAtZeroAndFollowsAsSoonAsThePointerTurns) {
  const dks::DepthLimits limits{1.0, 3.0, 4.0};
  dks::DepthDrag drag{false, 1.0, 100};
  EXPECT_EQ(drag.move(40, limits), std::nullopt);  // 3 mm below 0
  EXPECT_NEAR(*drag.move(50, limits), 0.5, 1e-9);
}

}  // namespace
