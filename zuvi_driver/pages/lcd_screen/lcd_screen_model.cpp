/*
 * Works out layer order, mask bits, background bytes, drag steps and the clock and time-out values
 * for a screen mode. Nothing here talks to the device: ScreenModeState only answers which values
 * to write and remembers what is held, so its caller has to carry out each answer for the flags to
 * stay true.
 */
#include "pages/lcd_screen/lcd_screen_model.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace lcd_screen {

namespace {

constexpr std::array<ScreenLayer, kLayerCount> kLayers{ScreenLayer::bootup, ScreenLayer::main, ScreenLayer::sleep};

}  // namespace

ScreenLayer layerAt(int tab) { return kLayers.at(std::size_t(tab)); }

int tabOf(ScreenLayer layer) {
  return int(std::find(kLayers.begin(), kLayers.end(), layer) - kLayers.begin());
}

std::uint8_t layerCommand(ScreenLayer layer) { return static_cast<std::uint8_t>(layer); }

bool sameElement(const LcdDrawData& a, const LcdDrawData& b) {
  return a.bytes().bytes() == b.bytes().bytes() && a.bytes().offset() == b.bytes().offset();
}

bool maskedOn(std::uint8_t mask, int layer) { return layer >= 0 && layer < 8 && ((mask >> layer) & 1); }

// Flips one bit, so toggling twice restores the mask: 5 with layer 2 gives 1, then 5 again. The
// layer must not be negative; bits from 8 up are lost in the cast.
std::uint8_t toggled(std::uint8_t mask, int layer) { return std::uint8_t(mask ^ (1u << layer)); }

namespace {

// The mixing byte: LCDFont's and LCDWidget's are the same byte.
std::optional<std::uint8_t> mixing(const LcdDrawData& element, std::optional<std::uint8_t> value = std::nullopt) {
  const auto info = element.info();
  if (!info) return std::nullopt;
  const auto widget = info->lcd_widget();
  return widget ? widget->mixed_mode(value) : std::nullopt;
}

}  // namespace

// An element without a readable mixing byte gives an empty optional, which does not equal 0, and
// so counts as having no background.
bool hasBackground(const LcdDrawData& element) { return mixing(element) == 0; }

void setBackground(const LcdDrawData& element, bool on) {
  mixing(element, std::uint8_t(on ? 0 : 1));
  // The cast cuts the complement back to 16 bits: a foreground of 0x0000, or a missing one, gives
  // 0xFFFF behind it.
  if (on) element.bg_color(std::uint16_t(~element.color().value_or(0)));
}

int DraggedNumber::move(double dx) {
  running += dx / 2;
  // The running value itself is clamped, so a drag far past the limit takes effect at once when it
  // turns back. The fraction stays: from 10, a move of 3 gives 11.5 and returns 11, and a further
  // 1 returns 12.
  running = std::clamp(running, double(minimum), double(maximum));
  return int(std::trunc(running));
}

// With a user time-out of 30, main asks for 255 and holds the time-out; boot-up then asks for 30
// and clock 0; sleep after that asks for the advanced clock and time-out 0. The held flags must be
// read before they are changed, or a value would not be given back.
ScreenModeWrites ScreenModeState::apply(ScreenLayer layer, std::chrono::microseconds elapsed) {
  // Giving back first: the user's value of what this mode leaves alone.
  ScreenModeWrites writes;
  if (layer == ScreenLayer::bootup) {
    if (timeoutHeld_) writes.timeout = userTimeout_;
    timeoutHeld_ = false;
    writes.clock = 0;
    clockHeld_ = true;
    return writes;
  }
  if (clockHeld_) writes.clock = clockAfter(elapsed);
  clockHeld_ = false;
  writes.timeout = layer == ScreenLayer::main ? kNeverSleep : kSleepAtOnce;
  // A user who never lets the screen sleep keeps it so in the main mode:
  // there is nothing to give back.
  timeoutHeld_ = *writes.timeout != userTimeout_;
  return writes;
}

ScreenModeWrites ScreenModeState::userValues(std::chrono::microseconds elapsed, bool release) {
  ScreenModeWrites writes;
  if (clockHeld_) writes.clock = clockAfter(elapsed);
  if (timeoutHeld_) writes.timeout = userTimeout_;
  if (release) clockHeld_ = timeoutHeld_ = false;
  return writes;
}

// Whole seconds only: a clock read as 1000 gives 1002 after 2.9 seconds.
std::uint32_t ScreenModeState::clockAfter(std::chrono::microseconds elapsed) const {
  return userClock_ + std::uint32_t(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
}

}  // namespace lcd_screen
