#pragma once
// Global keyboard and mouse capture for the script recorder. It is a
// keylogger while it runs, so it runs only between start_input_record and
// stop_input_record: each event is handed to the program's callback and
// nothing of it is logged or kept.
//
// Capture uses the X11 RECORD extension; under Wayland it needs XWayland and
// then sees only input that goes to X11 windows.
#include <cstdint>
#include <optional>

#include "zuvi/api/utility/safe_callback.hpp"
#include "zuvi/result.hpp"
#include "zuvi/runtime/task.hpp"

namespace zuvi::api::input_recorder {

enum class InputEventType : std::uint8_t {
  mouseMove = 0,
  mouseWheel = 1,
  keyPress = 2,  // first press only: the keyboard's auto-repeat is not passed on
  keyRelease = 3,
  buttonPress = 4,
  buttonRelease = 5,
};

struct InputEvent {
  InputEventType event_type = InputEventType::mouseMove;
  // Keys: the HID keyboard usage (a key without one: its X key code).
  // Buttons: 1 left, 2 right, 4 middle, 8/16/32/64 for the extra buttons 1
  // to 4 (the X buttons 8 to 11), a further extra button its number.
  std::optional<std::int32_t> key_code;
  std::optional<double> mouse_x;  // pointer moves, desktop pixels
  std::optional<double> mouse_y;
  std::optional<std::int32_t> scroll_x;  // wheel steps: right and up are positive
  std::optional<std::int32_t> scroll_y;
  std::uint64_t time_nanosec = 0;  // since 1970-01-01 00:00:00 UTC

  bool operator==(const InputEvent&) const = default;
};

using SafeCallbackInputEvent = utility::SafeCallback<InputEvent>;

SafeCallbackInputEvent create_safe_callback_input_event(SafeCallbackInputEvent::SyncFunction fn);
SafeCallbackInputEvent create_safe_callback_input_event(SafeCallbackInputEvent::AsyncFunction fn);

// The usage on the HID Keyboard/Keypad page (7) of the physical key with this
// X key code: the kernel's input key code plus 8, as X servers number keys
// and as Wayland's keymaps do too. Nothing for a key without one (media keys,
// for example) and for codes outside 8 to 255. The recorder's events use the
// same table.
std::optional<std::uint8_t> hid_usage_of_x_keycode(std::uint32_t x_keycode);

// Start-up of the module; it starts no capture.
runtime::Task<void> init_app();

// Starts capturing and hands every event to `callback`, in order, from the
// capture thread (each call waits for the program's answer, which is
// ignored). Completes once the capture runs, or fails with a message to show
// (no X display, no RECORD extension). A capture already running is
// replaced.
runtime::Task<Result<void>> start_input_record(SafeCallbackInputEvent callback);

// Stops the capture: no event is handed over once this returns (except one
// already being delivered). The task completes when the capture thread has
// ended and its X connections are closed. Stopping with no capture running
// does nothing.
runtime::Task<void> stop_input_record();

}  // namespace zuvi::api::input_recorder
