// The analog key page's rules without a window: the trigger and release
// levels kept 50 µm apart, the number fields' ranges, change rules and
// millimetre text, the level editors' drag rules, settings copied to other
// keys, the travel replies, and the calibration states and order.
#include <gtest/gtest.h>

#include "pages/analog_key/analog_key_model.hpp"

namespace {

using namespace analog_key;
using zuvi::api::zuvi_device::structures::RwBytes;

// The levels of one record as plain numbers, so a case can state and compare a whole record at
// once. Stroke counts steps of 50 µm (80 is 4000 µm), while the other fields are in µm. The cases
// fill it by position and leave trailing fields at their defaults, so reordering the members would
// silently change what they mean.
struct Levels {
  int stroke = 80;  // 50 µm steps
  int trigger = 0;
  int release = 0;
  int top = 0;
  int area = 0;
  int rtTrigger = 0;
  int rtRelease = 0;
  bool operator==(const Levels&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it when a comparison of `Levels`
// fails; without it the message would show raw bytes.
void PrintTo(const Levels& l, std::ostream* out) {
  *out << "{stroke " << l.stroke << ", trigger " << l.trigger << ", release " << l.release << ", top " << l.top
       << ", area " << l.area << ", rt " << l.rtTrigger << "/" << l.rtRelease << "}";
}

// Starts from zeroed bytes of the full record size, so every field exists and those not set here
// read as 0. Values are narrowed to the width of their field: stroke must fit 8 bits, the levels
// 16.
AnalogKeyInfo2 recordOf(const Levels& l) {
  auto record = AnalogKeyInfo2::new_(RwBytes::new_(std::vector<std::uint8_t>(AnalogKeyInfo2::kSize, 0)));
  record.stroke(std::uint8_t(l.stroke));
  record.trigger_level(std::uint16_t(l.trigger));
  record.release_level(std::uint16_t(l.release));
  record.rapid_trigger_top(std::uint16_t(l.top));
  record.rapid_trigger_area(std::uint16_t(l.area));
  record.rapid_trigger_level(std::uint16_t(l.rtTrigger));
  record.rapid_release_level(std::uint16_t(l.rtRelease));
  return record;
}

// The inverse of `recordOf`. It dereferences every getter, so it needs a record long enough to
// hold all seven fields, and the order here must match the members of `Levels`.
Levels levelsOf(const AnalogKeyInfo2& r) {
  return {*r.stroke(), *r.trigger_level(), *r.release_level(), *r.rapid_trigger_top(), *r.rapid_trigger_area(),
          *r.rapid_trigger_level(), *r.rapid_release_level()};
}

TEST(AnalogKeyModel, NormalisationKeepsTriggerAndReleaseApart) {
  struct Case {
    const char* what;
    Levels before;
    // The field the user has just edited: it keeps its value where the limits allow, and the other
    // one gives way.
    AnalogKey2Fields changed;
    int trigger, release;
  };
  // With trigger 1200 and release 1180 the gap is 20 µm. If the release was edited, the trigger
  // rises to 1180 + 50 = 1230; if the trigger was edited, the release falls to 1200 - 50 = 1150.
  // At the end of the stroke the trigger cannot rise past 4000, so there even an edited release
  // has to yield, to 3950. A stroke of 40 steps is 2000 µm, which caps the trigger.
  const Case cases[] = {
      {"release typed too close raises the trigger", {80, 1200, 1180}, AnalogKey2Fields::releaseLevel, 1230, 1180},
      {"trigger typed too close lowers the release", {80, 1200, 1180}, AnalogKey2Fields::triggerLevel, 1200, 1150},
      {"trigger of 30 µm", {80, 30, 0}, AnalogKey2Fields::triggerLevel, 50, 0},
      {"release beyond the stroke", {80, 4000, 4000}, AnalogKey2Fields::releaseLevel, 4000, 3950},
      {"trigger beyond a shortened stroke", {40, 3000, 100}, AnalogKey2Fields::stroke, 2000, 100},
      {"levels already apart stay", {80, 1200, 1100}, AnalogKey2Fields::triggerLevel, 1200, 1100},
      {"release of 0 with the least trigger", {80, 50, 0}, AnalogKey2Fields::releaseLevel, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto record = recordOf(c.before);
    // Changes the record in place: `const` covers the handle, not the bytes behind it.
    normalizeTriggerAndRelease(record, c.changed);
    EXPECT_EQ(*record.trigger_level(), c.trigger);
    EXPECT_EQ(*record.release_level(), c.release);
  }
}

TEST(AnalogKeyModel, FieldRangesFollowTheStroke) {
  // The release range ends 50 µm before the stroke, at 3250, which leaves room for a trigger that
  // must lie 50 µm deeper. For the same reason the trigger range starts at 50 and not at 0.
  const auto record = recordOf({66});  // 3.3 mm
  EXPECT_EQ(rangeOf(TriggerOptionType::stroke, record), (Range{2000, 4000}));
  EXPECT_EQ(rangeOf(TriggerOptionType::triggerLevel, record), (Range{50, 3300}));
  EXPECT_EQ(rangeOf(TriggerOptionType::releaseLevel, record), (Range{0, 3250}));
  for (TriggerOptionType type : {TriggerOptionType::rapidTriggerTop, TriggerOptionType::rapidTriggerArea,
                                 TriggerOptionType::rapidTriggerLevel, TriggerOptionType::rapidReleaseLevel})
    EXPECT_EQ(rangeOf(type, record), (Range{0, 3300}));
  // A record without a stroke counts 4.0 mm.
  const auto bare = AnalogKeyInfo2::new_(RwBytes::new_(std::vector<std::uint8_t>(4, 0)));
  EXPECT_EQ(strokeUm(bare), 4000);
  // The answer depends on the kind of field alone, not on the value it holds.
  EXPECT_TRUE(warnsLow(TriggerOptionType::triggerLevel));
  EXPECT_TRUE(warnsLow(TriggerOptionType::rapidReleaseLevel));
  EXPECT_FALSE(warnsLow(TriggerOptionType::stroke));
  EXPECT_FALSE(warnsLow(TriggerOptionType::rapidTriggerTop));
}

TEST(AnalogKeyModel, AFieldsChangeKeepsItsPairInOrder) {
  struct Case {
    const char* what;
    TriggerOptionType type;
    int value;
    Levels before, after;
  };
  // Every pair is in order here (release within trigger, top within area, RT trigger within RT
  // release), so each case that starts from it puts only one pair out of order.
  const Levels base{80, 1200, 1100, 500, 3000, 300, 400};
  // The edited field wins and its partner moves just far enough to be equal: a trigger of 900
  // brings a release of 1100 down to 900. The 50 µm gap is not made here; that is left to
  // `normalizeTriggerAndRelease`. A stroke is stored in whole steps, so 3333 / 50 gives 66, which
  // is 3300 µm, and it caps every level deeper than that while the RT trigger of 200 stays.
  const Case cases[] = {
      {"stroke 3.3 mm lowers every deeper level", TriggerOptionType::stroke, 3300,
       {80, 3800, 3500, 3400, 3900, 200, 3600}, {66, 3300, 3300, 3300, 3300, 200, 3300}},
      {"stroke rounds down to a step", TriggerOptionType::stroke, 3333, base, {66, 1200, 1100, 500, 3000, 300, 400}},
      {"trigger below the release takes it along", TriggerOptionType::triggerLevel, 900, base,
       {80, 900, 900, 500, 3000, 300, 400}},
      {"release beyond the trigger takes it along", TriggerOptionType::releaseLevel, 1500, base,
       {80, 1500, 1500, 500, 3000, 300, 400}},
      {"upper bound below the lower one pushes it", TriggerOptionType::rapidTriggerTop, 3200, base,
       {80, 1200, 1100, 3200, 3200, 300, 400}},
      {"lower bound above the upper one pulls it", TriggerOptionType::rapidTriggerArea, 200, base,
       {80, 1200, 1100, 200, 200, 300, 400}},
      {"RT trigger beyond the RT release pushes it", TriggerOptionType::rapidTriggerLevel, 600, base,
       {80, 1200, 1100, 500, 3000, 600, 600}},
      {"RT release below the RT trigger lowers it", TriggerOptionType::rapidReleaseLevel, 100, base,
       {80, 1200, 1100, 500, 3000, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto record = recordOf(c.before);
    applyValue(c.type, record, c.value);
    EXPECT_EQ(levelsOf(record), c.after);
  }
}

TEST(AnalogKeyModel, TypedTextKeepsOneDigitBeforeThePoint) {
  struct Case {
    const char* what;
    // `typed` is the text and cursor just after the edit, `old` the same just before it, to fall
    // back on when the edit cannot be used.
    FieldText typed, old;
    Range range;
    FieldText shown;
    // The value the text stands for, which may differ from the text shown; empty when neither the
    // new nor the old text is a number.
    std::optional<int> um;
  };
  const Range levels{50, 4000};
  const Range stroke{2000, 4000};
  // Text below the range stays as typed, because more digits may still bring it into range, while
  // its value is already raised: "0.01" shows 0.010 but stands for 50 µm. Text above the range, or
  // negative, can't be typed into range that way, so it is replaced by the limit. In "12.345" the
  // point moves behind the first digit, giving 1.2345, cut to 1.234. The 1.001 case guards against
  // a floating-point product just under 1001 being truncated to 1000. NaN needs its own case
  // because every ordered comparison with it is false, so a range check alone would let it
  // through.
  const Case cases[] = {
      {"a plain value", {"0.2", 3}, {"0.", 2}, levels, {"0.200", 3}, 200},
      {"1.001 is 1001 µm", {"1.001", 5}, {"1.00", 4}, levels, {"1.001", 5}, 1001},
      {"a digit typed in front replaces the first", {"21.345", 1}, {"1.345", 0}, levels, {"2.345", 1}, 2345},
      {"a digit typed after the first moves the point", {"12.345", 2}, {"1.345", 1}, levels, {"1.234", 3}, 1234},
      {"a point typed at the cursor joins the other", {"1..345", 2}, {"1.345", 1}, levels, {"1.345", 2}, 1345},
      {"a point pasted elsewhere keeps the old text", {"1.3..45", 2}, {"1.345", 1}, levels, {"1.345", 1}, 1345},
      {"old text that is no number stands for nothing", {"-x", 2}, {"-", 1}, levels, {"-", 1}, std::nullopt},
      {"a point typed after the other keeps the old text", {"1..345", 3}, {"1.345", 2}, levels, {"1.345", 2}, 1345},
      {"no number keeps the old text", {"1.3a45", 4}, {"1.345", 3}, levels, {"1.345", 3}, 1345},
      {"NaN is no number", {"nan", 3}, {"1.345", 5}, levels, {"1.345", 5}, 1345},
      {"digits on their way up to the range stay", {"0.01", 4}, {"0.0", 3}, levels, {"0.010", 4}, 50},
      {"a stroke of 1.5 mm stands for 2 mm", {"1.5", 3}, {"1.", 2}, stroke, {"1.500", 3}, 2000},
      {"above the range is its greatest value", {"4.5", 3}, {"4.", 2}, levels, {"4.000", 3}, 4000},
      {"a huge number is the greatest value", {"9e9", 3}, {"1.200", 0}, levels, {"4.000", 3}, 4000},
      {"infinity is the greatest value", {"inf", 3}, {"1.200", 0}, levels, {"4.000", 3}, 4000},
      {"minus infinity is the least value", {"-inf", 4}, {"1.200", 0}, levels, {"0.050", 4}, 50},
      {"a negative number is the least value", {"-1", 2}, {"-", 1}, levels, {"0.050", 2}, 50},
      {"the cursor stays within five places", {"1.23456", 7}, {"1.2345", 6}, levels, {"1.234", 5}, 1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TextEdit edit = editText(c.typed, c.old, c.range);
    EXPECT_EQ(edit.shown.text.toStdString(), c.shown.text.toStdString());
    EXPECT_EQ(edit.shown.cursor, c.shown.cursor);
    EXPECT_EQ(edit.um, c.um);
  }
  // Trailing zeros are kept, so the text has three decimals whatever the value.
  EXPECT_EQ(millimetres(3300), "3.300");
}

TEST(AnalogKeyModel, DraggedLevelsStepByATenthAndNeverCross) {
  // A drag over the whole scale moves a thumb by the whole stroke, and
  // further changes nothing; values snap down to 100 µm.
  struct Drag {
    // `origin` is the level in µm when the drag began, and `moved` the distance since then in the
    // units of the scale's length, here 164.
    int origin;
    double moved;
    int expected;
  };
  const Drag drags[] = {{1234, 0, 1200}, {1000, 164, 4000}, {1000, 400, 4000}, {3000, -164, 0},
                        {2000, 41, 3000}, {2000, -0.5, 1900}};
  // The distance is scaled to the stroke, added to the origin, held within 0 to 4000 and then cut
  // down to a multiple of 100. Moving 41 of 164 is a quarter of the stroke, so 2000 becomes 3000;
  // moving -0.5 gives about 1988, which snaps to 1900.
  for (const Drag& d : drags) EXPECT_EQ(draggedValue(d.origin, d.moved, 164, 4000), d.expected) << d.origin << " " << d.moved;
  // The flag picks the first or the second thumb. A thumb taken past the other stops on it and
  // leaves it where it was: the first, sent to 3000, ends at 2000.
  EXPECT_EQ(moveThumb(true, 3000, {1000, 2000}), (std::pair{2000, 2000}));
  EXPECT_EQ(moveThumb(false, 500, {1000, 2000}), (std::pair{1000, 1000}));

  struct Case {
    const char* what;
    DraggableLevelsType pair;
    Levels before;
    std::pair<int, int> values;
    Levels after;
    // What `applyLevels` returns: for the press and release pair the field that the drag changed,
    // for the other pairs nothing.
    std::optional<DraggableLevelField> moved;
  };
  // The dragged thumb is told by comparing the new values with the record. With 1200 and 1100
  // held, the values 1200 and 1200 mean the release moved, so it is the one set back to 1150 and
  // the trigger stays.
  const Case cases[] = {
      {"release dragged onto the trigger stops 50 µm short", DraggableLevelsType::pressRelease, {80, 1200, 1100},
       {1200, 1200}, {80, 1200, 1150}, DraggableLevelField::releaseLevel},
      {"trigger dragged onto the release stops 50 µm beyond", DraggableLevelsType::pressRelease, {80, 1200, 1100},
       {1100, 1100}, {80, 1150, 1100}, DraggableLevelField::triggerLevel},
      {"RT trigger dragged to the top stays at 0.1 mm", DraggableLevelsType::rapidTriggerPressRelease,
       {80, 0, 0, 0, 0, 300, 400}, {0, 400}, {80, 0, 0, 0, 0, 100, 400}, std::nullopt},
      {"RT bounds take the values", DraggableLevelsType::rapidTriggerBound, {80, 0, 0, 500, 3000}, {700, 2500},
       {80, 0, 0, 700, 2500}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto record = recordOf(c.before);
    EXPECT_EQ(applyLevels(c.pair, record, c.values.first, c.values.second), c.moved);
    EXPECT_EQ(levelsOf(record), c.after);
  }
  // A record whose release lies deeper than its trigger reads back with the release cut to the
  // trigger, so the thumbs start out in order.
  EXPECT_EQ(levelValues(DraggableLevelsType::pressRelease, recordOf({80, 1000, 1500})), (std::pair{1000, 1000}));
}

TEST(AnalogKeyModel, ApplyToRestCopiesTheSettingsButNotTheZeroPosition) {
  std::vector<AnalogKeyInfo2> records;
  for (int key = 0; key < 3; ++key) {
    // Trigger, release, zero position and RT mode differ from key to key, so a field that was
    // copied can be told from one that was left alone.
    records.push_back(recordOf({80, 1000 + key, 500 + key, 1, 2, 3, 4}));
    records.back().zero_pos(std::uint16_t(2000 + key));
    records.back().rt_mode(std::uint8_t(key));
  }
  const std::vector<int> every{0, 1, 2};
  // The source key is among the targets and is returned with them.
  EXPECT_EQ(applyToRest(records, 1, every, settingFields()), every);
  for (int key = 0; key < 3; ++key) {
    SCOPED_TRACE(key);
    EXPECT_EQ(levelsOf(records[std::size_t(key)]), (Levels{80, 1001, 501, 1, 2, 3, 4}));
    EXPECT_EQ(records[std::size_t(key)].rt_mode(), 1);
    EXPECT_EQ(records[std::size_t(key)].zero_pos(), 2000 + key);
  }
  // Only the fields named, only to the targets; unknown keys are skipped.
  const std::vector<AnalogKey2Fields> levels{AnalogKey2Fields::triggerLevel, AnalogKey2Fields::releaseLevel};
  // Changed in record 0 only, so a 3000 found elsewhere must come from the next copy.
  records[0].trigger_level(std::uint16_t(3000));
  // Key 7 has no record and drops out of the result; key 1 is not a target and keeps its 1001.
  const std::vector<int> targets{0, 2, 7};
  EXPECT_EQ(applyToRest(records, 0, targets, levels), (std::vector<int>{0, 2}));
  EXPECT_EQ(records[1].trigger_level(), 1001);
  EXPECT_EQ(records[2].trigger_level(), 3000);
}

TEST(AnalogKeyModel, TravelRepliesAndLevelSamples) {
  // Two bytes per key, low byte first: 0xE8, 0x03 is 0x03E8, or 1000 µm. The flag selects this
  // format; without it each byte is one key in steps of 50 µm, so 80 reads as 4000. The last
  // argument caps the number of keys.
  const std::vector<std::uint8_t> micrometres{0xE8, 0x03, 0x00, 0x00, 0x10};
  EXPECT_EQ(decodeTravel(micrometres, true, 68), (std::vector<int>{1000, 0})) << "an odd byte is no key";
  EXPECT_EQ(decodeTravel(micrometres, true, 1), (std::vector<int>{1000})) << "cut at the keys";
  const std::vector<std::uint8_t> steps{80, 0, 1};
  EXPECT_EQ(decodeTravel(steps, false, 68), (std::vector<int>{4000, 0, 50}));
  EXPECT_TRUE(decodeTravel({}, true, 68).empty());

  // A sample packs the travel in its low bits and the state in its top two, with 0x2000 as the
  // band flag. 0x4000 + 2000 is therefore a triggered key at 2000 µm, outside the band.
  const std::uint16_t sample = 0x4000 + 2000;
  EXPECT_EQ(sampleTravelUm(sample), 2000);
  EXPECT_EQ(sampleState(sample), KeyState::triggered);
  EXPECT_FALSE(sampleInBand(sample));
  EXPECT_TRUE(sampleInBand(0x2000));
  EXPECT_EQ(sampleState(0xC000), KeyState::rtReleased);
}

// The maximum value doubles as the state: 0 is not calibrated, 0xFFFF is still calibrating, and a
// measured value such as 3400 is calibrated. Only the last counts as answered. For the order,
// positions compare by their second coordinate first: keys 7 and 9 at 10 come before 4 and 2 at
// 30, and within a row the smaller first coordinate leads.
TEST(AnalogKeyModel, CalibrationStatesAndOrder) {
  auto record = recordOf({});
  struct Case {
    std::uint16_t maxValue;
    Calibration state;
    bool answered;
  };
  for (const Case& c : {Case{0, Calibration::notCalibrated, false}, Case{0xFFFF, Calibration::calibrating, false},
                        Case{3400, Calibration::calibrated, true}}) {
    record.max_value(c.maxValue);
    EXPECT_EQ(calibrationOf(record), c.state) << c.maxValue;
    EXPECT_EQ(calibrationAnswered(record), c.answered) << c.maxValue;
  }
  EXPECT_TRUE(calibrationAnswered(std::nullopt)) << "no answer ends the wait";
  // Top to bottom, then left to right, whatever the indexes.
  EXPECT_EQ(layoutOrder({{4, {10, 30}}, {9, {50, 10}}, {2, {20, 30}}, {7, {5, 10}}}),
            (std::vector<int>{7, 9, 4, 2}));
}

}  // namespace
