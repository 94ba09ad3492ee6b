#include "logic/scripts/script_recorder.hpp"

#include <QByteArray>
#include <algorithm>
#include <cmath>

namespace {

using zuvi::api::input_recorder::InputEventType;

// The instructions a recording is made of.
enum RecordedOpcode : int {
  kRecordedSleepX256 = 0x05,
  kRecordedSleep = 0x06,
  kRecordedSleepU16 = 0x0D,
  kRecordedPressKey = 0x11,
  kRecordedPressButton = 0x12,
  kRecordedReleaseKey = 0x19,
  kRecordedReleaseButton = 0x1A,
  kRecordedMouseAxis = 0x21,
  kRecordedPointerAt = 0x25,
};

constexpr int kWheelAxis = 2;
// SLEEP_X256 255: the longest single delay.
constexpr qint64 kLongestSleepMs = 255 * 256;
// A button in the position-when-button mode follows its pointer move by
// this much, so that the device has placed the pointer.
constexpr qint64 kPointerSettleMs = 5;

bool recordsButtons(ScriptRecorderMouseMode mode) {
  return mode == ScriptRecorderMouseMode::buttonOnly ||
         mode == ScriptRecorderMouseMode::buttonAndPosition ||
         mode == ScriptRecorderMouseMode::positionWhenButton;
}

bool recordsMoves(ScriptRecorderMouseMode mode) {
  return mode == ScriptRecorderMouseMode::positionOnly ||
         mode == ScriptRecorderMouseMode::buttonAndPosition ||
         mode == ScriptRecorderMouseMode::positionWhenButton;
}

bool isKey(InputEventType type) {
  return type == InputEventType::keyPress || type == InputEventType::keyRelease;
}

bool isButton(InputEventType type) {
  return type == InputEventType::buttonPress || type == InputEventType::buttonRelease;
}

QPointF positionOf(const zuvi::api::input_recorder::InputEvent& event) {
  return QPointF(event.mouse_x.value_or(0), event.mouse_y.value_or(0));
}

// The integer part of a coordinate, cut toward zero.
int wholePixel(double coordinate) { return int(std::trunc(coordinate)); }

// Whether TB_XY, whose operands are signed 16-bit, can hold the position.
bool fitsPointerOperands(QPointF position) {
  const auto fits = [](double c) { return std::trunc(c) >= -32768 && std::trunc(c) <= 32767; };
  return fits(position.x()) && fits(position.y());
}

}  // namespace

ScriptRecorder::ScriptRecorder(OnInstr onInstr, std::function<void()> onStartStop)
    : onInstr_(std::move(onInstr)), onStartStop_(std::move(onStartStop)) {}

void ScriptRecorder::start() {
  recording_ = true;
  startTime_.reset();
  emittedDelay_ = 0;
  lastPosition_.reset();
}

void ScriptRecorder::stop() {
  recording_ = false;
  startTime_.reset();
  emittedDelay_ = 0;
}

std::pair<int, int> ScriptRecorder::spliteInt(int value) {
  return {value & 0xFF, (value >> 8) & 0xFF};
}

void ScriptRecorder::send(std::initializer_list<int> bytes) {
  QByteArray code;
  for (int byte : bytes) code.append(char(byte));
  const auto instr = Instr::fromBytes(code, true);
  Q_ASSERT(instr && *instr);
  onInstr_(**instr);
}

void ScriptRecorder::addDelay(qint64 ms) {
  while (ms >= kLongestSleepMs) {
    send({kRecordedSleepX256, 255});
    ms -= kLongestSleepMs;
  }
  if (ms >= 256) {
    const auto [low, high] = spliteInt(int(ms));
    send({kRecordedSleepU16, low, high});
  } else if (ms > 0) {
    send({kRecordedSleep, int(ms)});
  }
}

qint64 ScriptRecorder::solveDelay(qint64 elapsedMs, qint64 gap) {
  if (!startTime_) return gap;
  const qint64 uncovered = elapsedMs - emittedDelay_;
  if (uncovered <= gap) return uncovered;
  addDelay(uncovered - gap);
  emittedDelay_ = elapsedMs - gap;
  return 0;
}

bool ScriptRecorder::canSend(const InputEvent& event) const {
  switch (event.event_type) {
    case InputEventType::keyPress:
    case InputEventType::keyRelease:
    case InputEventType::buttonPress:
    case InputEventType::buttonRelease: {
      // Their operand is one byte; a larger or negative code would be
      // written as some other key or button.
      const int code = event.key_code.value_or(0);
      return code >= 0 && code <= 255;
    }
    case InputEventType::mouseWheel:
      // Only the vertical wheel has an axis; a horizontal step leaves
      // nothing to replay.
      return event.scroll_y.value_or(0) != 0;
    case InputEventType::mouseMove:
      return fitsPointerOperands(positionOf(event));
  }
  return false;
}

void ScriptRecorder::sendPosition(QPointF position) {
  const auto [xLow, xHigh] = spliteInt(wholePixel(position.x()));
  const auto [yLow, yHigh] = spliteInt(wholePixel(position.y()));
  send({kRecordedPointerAt, xLow, xHigh, yLow, yHigh});
}

void ScriptRecorder::sendEvent(const InputEvent& event) {
  const int code = event.key_code.value_or(0);
  switch (event.event_type) {
    case InputEventType::keyPress: send({kRecordedPressKey, code}); break;
    case InputEventType::keyRelease: send({kRecordedReleaseKey, code}); break;
    case InputEventType::buttonPress: send({kRecordedPressButton, code}); break;
    case InputEventType::buttonRelease: send({kRecordedReleaseButton, code}); break;
    case InputEventType::mouseWheel: {
      // Steps beyond a signed byte are split over several instructions.
      qint64 steps = event.scroll_y.value_or(0);
      while (steps != 0) {
        const qint64 part = std::clamp<qint64>(steps, -128, 127);
        send({kRecordedMouseAxis, kWheelAxis, int(part & 0xFF)});
        steps -= part;
      }
      break;
    }
    case InputEventType::mouseMove: sendPosition(positionOf(event)); break;
  }
}

void ScriptRecorder::_osInputHandle(const InputEvent& event) {
  if (!recording_) return;
  const InputEventType type = event.event_type;
  if (type == InputEventType::mouseMove && !recordsMoves(mouseMode)) return;
  if ((isButton(type) || type == InputEventType::mouseWheel) && !recordsButtons(mouseMode)) return;
  // The start/stop key is a keyboard key (the key field takes nothing
  // else): a mouse button whose bit happens to equal its usage is recorded.
  if (isKey(type) && event.key_code == (startStopKey ^ kKeyboardUsagePage)) {
    if (type == InputEventType::keyPress) onStartStop_();
    return;
  }

  const bool positionWhenButton = mouseMode == ScriptRecorderMouseMode::positionWhenButton;
  if (positionWhenButton && type == InputEventType::mouseMove) {
    // Only remembered; a place TB_XY cannot hold is no place to go back to.
    if (!event.mouse_x || !event.mouse_y) return;
    if (fitsPointerOperands(positionOf(event)))
      lastPosition_ = positionOf(event);
    else
      lastPosition_.reset();
    return;
  }
  if (!canSend(event)) return;

  const qint64 eventTime = qint64(event.time_nanosec / 1000);
  const qint64 elapsedMs = startTime_ ? (eventTime - *startTime_) / 1000 : 0;
  if (positionWhenButton && isButton(type) && lastPosition_) {
    // The time since the last instruction is spent once: before the move,
    // and the settle time (or all of it, when shorter) between the move and
    // the button.
    const qint64 rest = solveDelay(elapsedMs, kPointerSettleMs);
    sendPosition(*lastPosition_);
    if (rest > 0) {
      addDelay(rest);
      if (startTime_) emittedDelay_ += rest;
    } else {
      solveDelay(elapsedMs);
    }
  }
  solveDelay(elapsedMs);
  sendEvent(event);
  if (!startTime_) startTime_ = eventTime;
}
