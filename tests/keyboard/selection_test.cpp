// The selection rules of the drawn keyboard: taps within per-mode limits,
// single and multiple selection, drag boxes. No window.
#include <gtest/gtest.h>

#include <stdexcept>

#include "keyboard/keyboard_test_support.hpp"
#include "widgets/keyboard/keyboard_selection.hpp"

namespace {

using keyboard_test::grid;
using keyboard_test::valuesOf;

TEST(SelectionLimits, InvalidEntriesAreRefusedWithTheirNumbers) {
  // Each entry maps a mode to its minimum and maximum. A minimum above the maximum and a negative
  // minimum are refused. The third case has a valid entry first, so checking must go on past it to
  // reach 3 1.
  const std::pair<SelectionLimits, std::string> cases[] = {
      {{{0, {2, 1}}}, "Invalid selection limit 2 1"},
      {{{0, {-1, 3}}}, "Invalid selection limit -1 3"},
      {{{0, {1, 1}}, {5, {3, 1}}}, "Invalid selection limit 3 1"},
  };
  for (const auto& [limits, message] : cases) {
    try {
      KeySelectionRules rules(limits);
      // Reached only when the constructor did not throw, which would otherwise pass unnoticed.
      ADD_FAILURE() << "accepted " << message;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
  // Equal ends are valid, even 0 and 0, which describes a mode that keeps no key.
  EXPECT_NO_THROW(KeySelectionRules({{0, {0, 0}}, {2, {1, 1}}}));
}

// Keys 0..5 of mode 0, keys 6..7 of mode 9 (no limit).
class Selection : public ::testing::Test {
 protected:
  Selection() : keys(grid(8, 8)) {
    // Only the mode changes; the keys keep their values, so the lists of numbers below still name
    // keys by index.
    for (int i = 6; i < 8; ++i) keys[std::size_t(i)]->value()->mode = 9;
  }
  const KeyHolder& k(int i) const { return keys[std::size_t(i)]; }
  KeyHolders keys;
  KeyHolders selected;
};

TEST_F(Selection, OneKeyAtATimeWhenCtrlIsNeededAndNotHeld) {
  const KeySelectionRules rules({{0, {1, 1}}}, /*needCtrlToMultiSelect=*/true);
  selected = {k(0)};
  // Without Ctrl the tapped key takes the place of the selected one, so the mode's minimum of 1
  // holds throughout.
  EXPECT_TRUE(rules.select(k(3), selected, false));
  EXPECT_EQ(valuesOf(selected), (std::vector<std::int64_t>{3}));
  // Ctrl-tapping the selected key keeps it: 1 key is not above the minimum 1.
  EXPECT_TRUE(rules.select(k(3), selected, true));
  EXPECT_EQ(valuesOf(selected), (std::vector<std::int64_t>{3}));
  // With the maximum reached, a Ctrl-tap moves the selection too.
  EXPECT_TRUE(rules.select(k(4), selected, true));
  EXPECT_EQ(valuesOf(selected), (std::vector<std::int64_t>{4}));
}

TEST_F(Selection, SingleModeIgnoresModesWithoutLimitOrMinimum) {
  const KeySelectionRules rules({{0, {0, 3}}}, /*needCtrlToMultiSelect=*/true);
  selected = {k(1)};
  // Replacing a selection needs a mode with a limit whose minimum is above 0. Otherwise the tap
  // returns false and key 1 stays selected, although the maximum of 3 leaves room.
  EXPECT_FALSE(rules.select(k(2), selected, false));  // minimum 0
  EXPECT_FALSE(rules.select(k(6), selected, false));  // no limit
  EXPECT_EQ(valuesOf(selected), (std::vector<std::int64_t>{1}));
}

TEST_F(Selection, AFullModePushesOutItsOldestKeyOrRefusesWithoutOverride) {
  struct Case {
    bool allowOverride;
    bool reported;
    std::vector<std::int64_t> after;
  };
  // Mode 0 is full with keys 0 and 1 when key 2 is Ctrl-tapped. With override key 0, the first in
  // the list, leaves and 2 is appended; without it the tap returns false and the list is
  // untouched.
  for (const Case& c : {Case{true, true, {1, 2}}, Case{false, false, {0, 1}}}) {
    const KeySelectionRules rules({{0, {0, 2}}}, true, c.allowOverride);
    selected = {k(0), k(1)};
    EXPECT_EQ(rules.select(k(2), selected, true), c.reported) << c.allowOverride;
    EXPECT_EQ(valuesOf(selected), c.after) << c.allowOverride;
  }
}

TEST_F(Selection, OverridePushesOutOnlyKeysOfTheSameMode) {
  const KeySelectionRules rules({{0, {0, 1}}, {9, {0, 5}}});
  // Key 6 is the oldest entry but belongs to mode 9. Mode 0 allows one key, so key 0 is the one to
  // go and the others keep their order.
  selected = {k(6), k(0), k(7)};
  EXPECT_TRUE(rules.select(k(1), selected, false));
  EXPECT_EQ(valuesOf(selected), (std::vector<std::int64_t>{6, 7, 1}));
}

TEST_F(Selection, AModeOfMaximumZeroKeepsNoKeyButStillReports) {
  const KeySelectionRules rules({{0, {0, 0}}});
  // The return value tells that the tap was handled, not that the selection changed: it is true
  // here although the list is still empty.
  EXPECT_TRUE(rules.select(k(2), selected, false));
  EXPECT_TRUE(selected.empty());
}

TEST_F(Selection, KeysAreDroppedOnlyAboveTheirMinimumAndNeverWithoutALimit) {
  const KeySelectionRules rules({{0, {1, 5}}});
  selected = {k(0), k(1)};
  // Two keys are above the minimum of 1, so tapping a selected key removes it.
  EXPECT_TRUE(rules.select(k(0), selected, false));
  EXPECT_EQ(valuesOf(selected), (std::vector<std::int64_t>{1}));
  EXPECT_TRUE(rules.select(k(1), selected, false));  // the last one stays
  EXPECT_EQ(valuesOf(selected), (std::vector<std::int64_t>{1}));

  // A mode without a limit: added, never removed by tapping.
  EXPECT_TRUE(rules.select(k(6), selected, false));
  // A second tap neither removes key 6 nor adds it twice, yet it still returns true.
  EXPECT_TRUE(rules.select(k(6), selected, false));
  EXPECT_EQ(valuesOf(selected), (std::vector<std::int64_t>{1, 6}));
}

TEST_F(Selection, DragBoxWithoutCtrlTakesTheBoxedKeysOfLimitedModesWhateverTheirLimits) {
  const KeySelectionRules rules({{0, {1, 1}}, {9, {0, 0}}});
  selected = {k(5)};
  int reports = 0;
  // The box replaces the old selection, so key 5 goes. Keys 0, 1 and 2 all enter although mode 0
  // allows one, while key 6 stays out because its mode has a maximum of 0. The callback runs once
  // for the whole box, not once per key.
  rules.selectBoxed({k(0), k(6), k(1), k(2)}, selected, false, [&] { ++reports; });
  EXPECT_EQ(valuesOf(selected), (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_EQ(reports, 1);
}

TEST_F(Selection, DragBoxOverKeysWithoutLimitKeepsTheSelectionAndReports) {
  const KeySelectionRules rules({{0, {1, 1}}});
  selected = {k(5)};
  int reports = 0;
  // Neither boxed key has a limit, so there is nothing to take over and key 5 stays, but the
  // caller is still told once.
  rules.selectBoxed({k(6), k(7)}, selected, false, [&] { ++reports; });
  EXPECT_EQ(valuesOf(selected), (std::vector<std::int64_t>{5}));
  EXPECT_EQ(reports, 1);
  rules.selectBoxed({}, selected, false, [&] { ++reports; });
  EXPECT_EQ(reports, 1) << "no boxed key: nothing happens";
}

TEST_F(Selection, DragBoxWithCtrlTapsEachBoxedKeyNotYetSelected) {
  const KeySelectionRules rules({{0, {0, 2}}}, /*needCtrlToMultiSelect=*/true);
  selected = {k(1)};
  int reports = 0;
  rules.selectBoxed({k(0), k(1), k(2), k(3)}, selected, true, [&] { ++reports; });
  // 0 joins; 1 is selected already and not tapped; 2 pushes out 1; 3 pushes out 0.
  EXPECT_EQ(valuesOf(selected), (std::vector<std::int64_t>{2, 3}));
  // One report for each tap, of keys 0, 2 and 3. Key 1 was selected when its turn came, so it adds
  // none.
  EXPECT_EQ(reports, 3);
}

}  // namespace
