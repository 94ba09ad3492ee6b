#pragma once
// The touch-sensitivity page's rules, without widgets: what the sensor line
// shows, where the trigger slider stands, and the record a zero reset
// writes.
#include <cstdint>
#include <utility>

#include "zuvi/api/zuvi_device/structures/gamepad_touch.hpp"

namespace touch_sensitivity {

using TouchSensitivity = zuvi::api::zuvi_device::structures::TouchSensitivity;

// How far the key's reading is from its zero position (an absent field
// counts as 0).
int delta(const TouchSensitivity& record);

// The slider's range (0 to the record's trigger range) and its value, the
// trigger value held to that range; nothing is written for it.
std::pair<int, int> sliderRange(const TouchSensitivity& record);
int sliderValue(const TouchSensitivity& record);

// Takes the present reading as the key's zero position.
void takeZero(const TouchSensitivity& record);

}  // namespace touch_sensitivity
