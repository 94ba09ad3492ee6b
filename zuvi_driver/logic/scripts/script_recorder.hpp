#pragma once
// Turns captured keyboard and mouse input into script instructions, with
// delay instructions that reproduce the time between the inputs. It sees
// events only between start() and stop(): what arrives outside a recording
// (an event still on its way when the capture stopped) is ignored.
#include <QPointF>
#include <QtGlobal>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

#include "logic/scripts/instr.hpp"
#include "zuvi/api/input_recorder.hpp"

// Which mouse input is recorded; keys are recorded in every mode.
enum class ScriptRecorderMouseMode {
  none,
  buttonOnly,          // buttons and the wheel
  positionOnly,        // pointer moves
  buttonAndPosition,   // buttons, the wheel and pointer moves
  positionWhenButton,  // buttons and the wheel, each button at the pointer's last place
};

// The usage page of keyboard keys, in the upper bits of a physical key code
// (0x70004 is the key A).
inline constexpr int kKeyboardUsagePage = 0x70000;

class ScriptRecorder {
 public:
  using InputEvent = zuvi::api::input_recorder::InputEvent;
  using OnInstr = std::function<void(const Instr&)>;

  // The start/stop key before the user picks one: F9, which every keyboard
  // has and recorded input seldom needs.
  static constexpr int kDefaultStartStopKey = kKeyboardUsagePage | 0x42;

  // `onInstr` receives every instruction, in order; `onStartStop` is called
  // when the start/stop key is pressed during a recording, which asks to
  // stop it.
  ScriptRecorder(OnInstr onInstr, std::function<void()> onStartStop);

  ScriptRecorderMouseMode mouseMode = ScriptRecorderMouseMode::none;
  // The physical key code: kKeyboardUsagePage plus the key's usage.
  int startStopKey = kDefaultStartStopKey;

  // A recording starts on a new time base: its first instruction has no
  // delay before it, and no pointer place is remembered from before (the
  // pointer moved unseen meanwhile).
  void start();
  void stop();
  bool recording() const { return recording_; }

  // Handles one captured event, to its end before the next.
  void _osInputHandle(const InputEvent& event);
  // Emits delay instructions for `ms` milliseconds; nothing for ms <= 0.
  void addDelay(qint64 ms);
  // The two bytes of a 16-bit operand, low byte first.
  static std::pair<int, int> spliteInt(int value);

 private:
  // Emits the instruction of these bytes (opcode, then operand bytes).
  void send(std::initializer_list<int> bytes);
  // Emits the delay since the last instruction, less `gap` ms; the time not
  // yet covered by a delay when that is no more than `gap`, else 0.
  qint64 solveDelay(qint64 elapsedMs, qint64 gap = 0);
  // The event's own instructions, or false when it has none: a key or
  // button code beyond a byte, a wheel event without vertical steps, a
  // position beyond a 16-bit operand.
  bool canSend(const InputEvent& event) const;
  void sendEvent(const InputEvent& event);
  void sendPosition(QPointF position);

  OnInstr onInstr_;
  std::function<void()> onStartStop_;
  bool recording_ = false;
  std::optional<qint64> startTime_;  // microseconds since the epoch
  qint64 emittedDelay_ = 0;          // ms since startTime_ that delays cover
  std::optional<QPointF> lastPosition_;
};
