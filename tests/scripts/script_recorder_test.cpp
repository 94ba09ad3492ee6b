// The recorder's conversion of captured input into script lines.
#include "logic/scripts/script_recorder.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "script_test_support.hpp"

namespace {

using zuvi::api::input_recorder::InputEvent;
using zuvi::api::input_recorder::InputEventType;
using Mode = ScriptRecorderMouseMode;

// Event times count in milliseconds (fractions allowed) from a moment of
// this decade.
constexpr std::uint64_t kEpochNs = 1'734'220'800'000'000'000;

// The offset becomes whole nanoseconds before it is added. Near 1.7e18 a double moves in steps of
// 256, so a sum in doubles would blur the fractions; 1100.4 ms adds exactly 1100400000. A negative
// ms is not allowed, as the cast goes to an unsigned type.
InputEvent at(double ms, InputEventType type) {
  InputEvent event;
  event.event_type = type;
  event.time_nanosec = kEpochNs + std::uint64_t(ms * 1'000'000);
  return event;
}

// Keys and buttons share key_code, so only the event type tells a key usage from a button bit of
// the same value.
InputEvent coded(double ms, InputEventType type, int code) {
  InputEvent event = at(ms, type);
  event.key_code = code;
  return event;
}

InputEvent keyDown(double ms, int usage) { return coded(ms, InputEventType::keyPress, usage); }
InputEvent keyUp(double ms, int usage) { return coded(ms, InputEventType::keyRelease, usage); }
// The button is a bit, not an index: 1, 2, 4 and 8 come out as hidmouse_0 to hidmouse_3.
InputEvent buttonDown(double ms, int bit) { return coded(ms, InputEventType::buttonPress, bit); }
InputEvent buttonUp(double ms, int bit) { return coded(ms, InputEventType::buttonRelease, bit); }

// Only this helper fills in the coordinates. A mouseMove made by at() alone keeps the event's
// defaults and stands for a move without a place.
InputEvent moveTo(double ms, double x, double y) {
  InputEvent event = at(ms, InputEventType::mouseMove);
  event.mouse_x = x;
  event.mouse_y = y;
  return event;
}

InputEvent wheel(double ms, int up, int right = 0) {
  InputEvent event = at(ms, InputEventType::mouseWheel);
  event.scroll_y = up;
  event.scroll_x = right;
  return event;
}

constexpr int kA = 0x04, kB = 0x05, kF9 = 0x42;

// Both callbacks capture this, so a Recording must stay where it was built and not be copied or
// moved. The recorder is built before lines and startStops exist, so its constructor must not run
// the callbacks.
struct Recording {
  ScriptRecorder recorder{[this](const Instr& instr) { lines.append(instr.toString()); },
                          [this] { ++startStops; }};
  QStringList lines;
  int startStops = 0;

  explicit Recording(Mode mode) { recorder.mouseMode = mode; }
  // Calls the recorder's handler directly, one event after the other. Nothing is filtered here:
  // events sent before start() or after stop() reach the recorder too, which has to drop them
  // itself.
  void feed(const std::vector<InputEvent>& events) {
    for (const InputEvent& event : events) recorder._osInputHandle(event);
  }
};

TEST(ScriptRecorder, DelaysTakeTheShortestInstructions) {
  struct Case {
    qint64 ms;
    QStringList lines;
  };
  // The limits are where the instruction changes: 255 is the last one-byte SLEEP, and 65280 is 255
  // * 256, the full SLEEP_X256. Longer delays take as many of those as fit and then the rest, so
  // 70000 leaves 4720. Zero and negative delays give no line.
  const Case cases[] = {
      {-5, {}},
      {0, {}},
      {100, {"SLEEP 100"}},
      {255, {"SLEEP 255"}},
      {256, {"SLEEP_U16 256"}},
      {300, {"SLEEP_U16 300"}},
      {65279, {"SLEEP_U16 65279"}},
      {65280, {"SLEEP_X256 255"}},
      {70000, {"SLEEP_X256 255", "SLEEP_U16 4720"}},
      {2 * 65280 + 7, {"SLEEP_X256 255", "SLEEP_X256 255", "SLEEP 7"}},
  };
  for (const Case& c : cases) {
    Recording recording(Mode::none);
    recording.recorder.addDelay(c.ms);
    EXPECT_EQ(recording.lines, c.lines) << c.ms;
  }
}

TEST(ScriptRecorder, SixteenBitOperandsSplitLowByteFirst) {
  // 300 is 1 * 256 + 44. Negative values split as two's complement, -2 being 0xFFFE, and both
  // halves come back as 0 to 255, not as signed bytes.
  EXPECT_EQ(ScriptRecorder::spliteInt(300), std::make_pair(44, 1));
  EXPECT_EQ(ScriptRecorder::spliteInt(0x1234), std::make_pair(0x34, 0x12));
  EXPECT_EQ(ScriptRecorder::spliteInt(-2), std::make_pair(0xFE, 0xFF));
}

TEST(ScriptRecorder, EventsBecomeLines) {
  struct Case {
    const char* what;
    Mode mode;
    std::vector<InputEvent> events;
    QStringList lines;
  };
  // In the case with remembered moves, the release at 20 ms has 20 ms to spend: 15 go before the
  // TB_XY and 5 after it. The press at 23 ms has only 3, so all of them follow the move. The wheel
  // at 30 ms brings no move. Coordinates lose their fraction towards zero, -5.7 giving -5, and
  // input that the mode ignores leaves no delay behind.
  const Case cases[] = {
      {"keys, no delay before the first nor within one millisecond", Mode::none,
       {keyDown(1000, kA), keyUp(1100.4, kA), keyDown(1100.9, kB), keyUp(71100.9, kB)},
       {"PRESS_GK hidkey_A", "SLEEP 100", "RELEASE_GK hidkey_A", "PRESS_GK hidkey_B",
        "SLEEP_X256 255", "SLEEP_U16 4720", "RELEASE_GK hidkey_B"}},
      {"no mouse input without a mouse mode", Mode::none,
       {buttonDown(0, 1), moveTo(5, 10, 10), wheel(7, 1), keyDown(10, kA)},
       {"PRESS_GK hidkey_A"}},
      {"buttons and the wheel", Mode::buttonOnly,
       {moveTo(0, 10, 10), buttonDown(0, 1), wheel(20, -3), buttonUp(300, 1), buttonDown(301, 8)},
       {"PRESS_MK hidmouse_0", "SLEEP 20", "MO_XYZ 2  -3", "SLEEP_U16 280", "RELEASE_MK hidmouse_0",
        "SLEEP 1", "PRESS_MK hidmouse_3"}},
      {"pointer moves only", Mode::positionOnly,
       {buttonDown(0, 1), wheel(1, 1), moveTo(2, 1919.9, 1080.2), moveTo(12, -5.7, 3)},
       {"TB_XY 1919  1080", "SLEEP 10", "TB_XY -5  3"}},
      {"buttons and moves", Mode::buttonAndPosition,
       {moveTo(0, 10, 20), buttonDown(4, 2), buttonUp(9, 2)},
       {"TB_XY 10  20", "SLEEP 4", "PRESS_MK hidmouse_1", "SLEEP 5", "RELEASE_MK hidmouse_1"}},
      // Moves are remembered; each button goes back to the last one, 5 ms
      // after the move, out of the time since the previous instruction.
      {"buttons where the pointer was", Mode::positionWhenButton,
       {moveTo(0, 100, 200), buttonDown(0, 1), moveTo(10, 150, 250), buttonUp(20, 1),
        buttonDown(23, 1), wheel(30, 1)},
       {"TB_XY 100  200", "SLEEP 5", "PRESS_MK hidmouse_0", "SLEEP 15", "TB_XY 150  250",
        "SLEEP 5", "RELEASE_MK hidmouse_0", "TB_XY 150  250", "SLEEP 3", "PRESS_MK hidmouse_0",
        "SLEEP 7", "MO_XYZ 2  1"}},
      {"a button before any move", Mode::positionWhenButton,
       {buttonDown(0, 4), buttonUp(40, 4)},
       {"PRESS_MK hidmouse_2", "SLEEP 40", "RELEASE_MK hidmouse_2"}},
      {"a move without coordinates is no place", Mode::positionWhenButton,
       {at(0, InputEventType::mouseMove), buttonDown(0, 1)}, {"PRESS_MK hidmouse_0"}},
  };
  for (const Case& c : cases) {
    Recording recording(c.mode);
    // Without start() the handler drops every event and each list of lines would stay empty.
    recording.recorder.start();
    recording.feed(c.events);
    EXPECT_EQ(recording.lines, c.lines) << c.what;
  }
}

TEST(ScriptRecorder, TheStartStopKeyGivesNoLinesAndAButtonOfItsBitIsAButton) {
  Recording recording(Mode::buttonOnly);
  recording.recorder.startStopKey = kKeyboardUsagePage | kA;
  recording.recorder.start();
  // kA and the third button's bit are both 4, so the button at 30 ms would be swallowed if the
  // code alone were compared. The key's press and release together call back once and leave no
  // line, and the SLEEP 30 counts from the press of B at 0. Recording goes on after the key,
  // because the callback here only counts.
  recording.feed({keyDown(0, kB), keyDown(10, kA), keyUp(20, kA), buttonDown(30, 4)});
  EXPECT_EQ(recording.startStops, 1);
  EXPECT_EQ(recording.lines, (QStringList{"PRESS_GK hidkey_B", "SLEEP 30", "PRESS_MK hidmouse_2"}));
}

TEST(ScriptRecorder, ValuesAnOperandCannotHoldAreSplitOrRefused) {
  struct Case {
    const char* what;
    std::vector<InputEvent> events;
    QStringList lines;
  };
  // Wheel steps can be split because they add up: 300 is 127 + 127 + 46, and -200 is -128 - 72. A
  // code or place has no such parts and is dropped whole. The fraction does not count against the
  // range, so 32767.9 still passes as 32767 while 32768 is refused.
  const Case cases[] = {
      {"wheel steps beyond a signed byte", {wheel(0, 300), wheel(0, -200)},
       {"MO_XYZ 2  127", "MO_XYZ 2  127", "MO_XYZ 2  46", "MO_XYZ 2  -128", "MO_XYZ 2  -72"}},
      {"a horizontal wheel step", {wheel(0, 0, 1)}, {}},
      {"codes beyond a byte", {keyDown(0, 256), keyUp(0, -1), buttonDown(0, 300)}, {}},
      {"places beyond 16 bits", {moveTo(0, 32768, 0), moveTo(0, 0, -32769), moveTo(0, 32767.9, -32768.5)},
       {"TB_XY 32767  -32768"}},
      // A refused event takes no time: the next line's delay counts from
      // the last line.
      {"time of a refused event", {keyDown(0, kA), keyDown(50, 999), keyUp(80, kA)},
       {"PRESS_GK hidkey_A", "SLEEP 80", "RELEASE_GK hidkey_A"}},
  };
  for (const Case& c : cases) {
    // This mode records keys, buttons, the wheel and moves, so an event missing from the lines was
    // refused for its value and not for its type.
    Recording recording(Mode::buttonAndPosition);
    recording.recorder.start();
    recording.feed(c.events);
    EXPECT_EQ(recording.lines, c.lines) << c.what;
  }
}

TEST(ScriptRecorder, RecordsOnlyBetweenStartAndStop) {
  Recording recording(Mode::positionWhenButton);
  recording.feed({keyDown(0, kA), moveTo(1, 5, 5)});
  EXPECT_TRUE(recording.lines.isEmpty());

  recording.recorder.start();
  // No startStopKey is set here, so F9 is the recorder's default. The move to 7, 8 gives no line
  // of its own in this mode; it is only remembered for a later button.
  recording.feed({keyDown(10, kA), moveTo(11, 7, 8), keyDown(12, kF9)});
  EXPECT_EQ(recording.startStops, 1);
  // The key only reports through the callback; ending the recording is left to the owner of the
  // recorder.
  recording.recorder.stop();
  recording.feed({keyUp(13, kF9), keyUp(14, kA), buttonDown(15, 1)});
  EXPECT_EQ(recording.lines, QStringList{"PRESS_GK hidkey_A"});

  // A new recording has its own time base and no place from before.
  recording.lines.clear();
  recording.recorder.start();
  // The button comes almost five seconds after the last event and after a remembered place, yet
  // gets neither a SLEEP nor a TB_XY. The release of A is recorded although its press is not part
  // of this recording.
  recording.feed({buttonDown(5000, 1), keyUp(5002, kA)});
  EXPECT_EQ(recording.lines,
            (QStringList{"PRESS_MK hidmouse_0", "SLEEP 2", "RELEASE_GK hidkey_A"}));
}

}  // namespace
