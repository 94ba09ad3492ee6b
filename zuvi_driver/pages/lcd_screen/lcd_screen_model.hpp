#pragma once
// The LCD screen page's rules, without widgets: the layer tabs, an
// element's function-layer mask and background, the dragged position
// numbers, and which screen mode the device is held in while the page is
// open.
#include <chrono>
#include <cstdint>
#include <optional>

#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/api/zuvi_device/structures/lcd_draw_data.hpp"

namespace lcd_screen {

using ScreenLayer = zuvi::api::zuvi_device::device::ScreenLayer;
using LcdDrawData = zuvi::api::zuvi_device::structures::LcdDrawData;

inline constexpr int kLayerCount = 3;
// The layers in tab order: boot-up, main, sleep.
ScreenLayer layerAt(int tab);
int tabOf(ScreenLayer layer);
// The command of a layer's element list, the first argument of its writes.
std::uint8_t layerCommand(ScreenLayer layer);

// Whether two handles are one element (its very bytes), not two equal ones.
bool sameElement(const LcdDrawData& a, const LcdDrawData& b);

// Whether an element is left out on function layer `layer` (its mask bit
// is set); a dot or button of a layer it shows on is lit.
bool maskedOn(std::uint8_t mask, int layer);
std::uint8_t toggled(std::uint8_t mask, int layer);

// An element whose mixing byte is 0 stands on its background colour.
bool hasBackground(const LcdDrawData& element);
// With a background the colour behind is the foreground's complement;
// without one the background colour stays as it was.
void setBackground(const LcdDrawData& element, bool on);

// A position number dragged sideways: half of each movement in logical
// pixels adds to a running value, stored truncated toward zero within the
// field's range.
struct DraggedNumber {
  double running = 0;
  int minimum = -32768;
  int maximum = 32767;
  int move(double dx);
};

// Holding the device's screen in the mode of the chosen layer while the
// page is open, and giving the user's values back. The device shows its
// boot-up layer while its clock is near 0 and its sleep layer once the LCD
// time-out is 0 (the screen sleeps at once); a time-out of 255 never lets
// it sleep. So boot-up sets the clock to 0, main sets the time-out to 255,
// sleep sets it to 0, each giving the other value back.
//
// The state keeps which of the two the page holds away from the user's
// value; the caller writes what it answers. A clock given back is the clock
// as read plus the time since it was read, as it would read had the page
// never changed it.
struct ScreenModeWrites {
  std::optional<std::uint32_t> clock;
  std::optional<std::uint8_t> timeout;
  bool empty() const { return !clock && !timeout; }
};

class ScreenModeState {
 public:
  static constexpr std::uint8_t kNeverSleep = 255;
  static constexpr std::uint8_t kSleepAtOnce = 0;

  ScreenModeState(std::uint32_t userClock, std::uint8_t userTimeout)
      : userClock_(userClock), userTimeout_(userTimeout) {}

  // What shows `layer`, `elapsed` after the clock was read. The forced
  // value is asked for every time (the device's clock runs on).
  ScreenModeWrites apply(ScreenLayer layer, std::chrono::microseconds elapsed);
  // The user's values of what the page holds now; with `release` the page
  // holds nothing afterwards.
  ScreenModeWrites userValues(std::chrono::microseconds elapsed, bool release);
  bool holdsAnything() const { return clockHeld_ || timeoutHeld_; }

 private:
  std::uint32_t clockAfter(std::chrono::microseconds elapsed) const;

  std::uint32_t userClock_;
  std::uint8_t userTimeout_;
  bool clockHeld_ = false;
  bool timeoutHeld_ = false;
};

}  // namespace lcd_screen
