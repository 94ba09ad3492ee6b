#pragma once
// The images page's rules, widget-free.
#include <QSize>
#include <QString>
#include <optional>

#include "zuvi/api/zuvi_device/structures/device_info.hpp"

namespace image_assets {

// The LCD size the page works with until the device has told its own.
inline constexpr QSize kDefaultLcd{160, 80};

// The device's LCD size; the default when the record lacks it or says 0.
QSize lcdSizeOf(const zuvi::api::zuvi_device::structures::SystemInfo& info);

// The suggested name of an image store dump: the device's product text
// without path separators and control characters, then "_displayAssets.bin".
QString dumpFileName(const std::optional<QString>& productName);

}  // namespace image_assets
