#pragma once
// The configuration frame's small rules, without widgets.
#include <QString>
#include <optional>

#include "zuvi/api/zuvi_device/structures/device_info.hpp"

class AppL10n;

namespace frame_model {

// The frame lays itself out narrow below 1000 logical pixels.
bool isNarrow(double width);

// The app bar shows the battery of a device whose model code is above 4096
// and that reports a battery level above 0.
bool showsBattery(const std::optional<zuvi::api::zuvi_device::structures::DeviceInfo>& info);

// "CPU Usage: 42%".
QString cpuUsageText(int percent, const AppL10n& l10n);

}  // namespace frame_model
