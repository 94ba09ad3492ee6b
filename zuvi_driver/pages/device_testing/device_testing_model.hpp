#pragma once
// The Test Device page's pure logic: the key bitmap a tapped key sends, the
// function layer the device reports, and the key labels of one layer.
#include <QStringList>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "l10n/l10n_wrap.hpp"
#include "zuvi/api/zuvi_device/device_status.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

namespace device_testing {

// The physical key status with only key `index` down: ceil(keyCount / 8)
// bytes, bit index % 8 (bit 0 the least significant) of byte index / 8 set.
// Throws std::out_of_range for an index that is not below `keyCount`.
std::vector<std::uint8_t> keyBitmap(std::size_t keyCount, std::size_t index);

// The function layer of the device's status; 0 while it has reported none.
int fnLayerOf(const zuvi::api::zuvi_device::DeviceStatus& status);

// One label per key record, in order: the name of its binding on `layer`,
// empty for a record that has no binding on that layer.
QStringList keyLabels(const AppL10n& l10n, std::span<const zuvi::api::zuvi_device::structures::KeyInfo> records,
                      int layer, std::optional<int> profileCount);

}  // namespace device_testing
