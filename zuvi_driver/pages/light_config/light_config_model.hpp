#pragma once
// The lighting page without a window: the device's LEDs in the order the
// page draws them, each with the index the device knows it by, and the
// labels of the drawn LEDs.
#include <QString>
#include <vector>

#include "zuvi/api/zuvi_device/structures/led_info.hpp"

class AppL10n;

namespace light_config {

using zuvi::api::zuvi_device::structures::LedData;
using zuvi::api::zuvi_device::structures::LEDInfo;

struct Led {
  LEDInfo record;
  int deviceIndex = 0;  // where the device listed it: every write goes there
};

// The LEDs by class (front side 0, then back side 1, ...), those of one class
// in the device's order.
std::vector<Led> orderByClass(std::vector<LEDInfo> records);

// Whether an LED of the back side (class 1) exists.
bool hasTwoSides(const std::vector<Led>& leds);

// The number of function layers: the first LED's LedData entries.
int layerCount(const std::vector<Led>& leds);

// The LED's behaviour on `layer`; nothing past its entries.
std::optional<LedData> ledOnLayer(const Led& led, int layer);

// A drawn LED's label: its mode's name (or number, for a mode without a
// name) and its colour mode's name, each on a line of its own.
QString keyLabel(const AppL10n& l10n, const LedData& led);

}  // namespace light_config
