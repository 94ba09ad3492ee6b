#pragma once
// The ambient light page without a window: the strip modes and the
// sub-modes some of them take, the LED range a strip lights, and its
// colours as the page shows them.
#include <QColor>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "zuvi/api/zuvi_device/structures/ambient_led.hpp"

namespace ambient_light {

using zuvi::api::zuvi_device::structures::AmbientLED;
using Item = std::pair<int, QString>;

// Sync, Breath, Rainbow, Solid, Indicator, Brightness, Key Depth, Type Speed
// (0 to 7) and Off (255).
const std::vector<Item>& modes();

// The second drop-down of a mode: "Indicator" (mode 4: the lock keys, SOCD
// and one entry per profile) or "Brightness Mode" (modes 5 to 7: the
// direction); nothing for the other modes.
struct SubModes {
  QString label;
  std::vector<Item> items;
};
std::optional<SubModes> subModesFor(int mode, int profileCount);

// How many LEDs the range slider spans: the strip's count, at least 1 (a
// strip without LEDs still shows a slider) and at most the 128 the record
// has flags for.
int ledSpan(const AmbientLED& strip);

// The first and the last set flag among the first `count`; (0, 0) when none
// is set.
std::pair<int, int> rangeOf(const std::vector<bool>& flags, int count);
// The 128 flags of a range whose ends may be fractional: flag i is set when
// start <= i <= end, so the gaps of a scattered range fill.
std::vector<bool> flagsOf(double start, double end);

// "LED Range: 3 - 7".
QString rangeText(int start, int end);

// Colour 0, 1 or 2 of the strip, opaque; white when the record lacks it.
QColor colorOf(const AmbientLED& strip, int which);
void setColor(const AmbientLED& strip, int which, const QColor& color);

}  // namespace ambient_light
