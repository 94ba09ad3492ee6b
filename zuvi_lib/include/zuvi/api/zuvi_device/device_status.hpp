#pragma once
// Live status of an attached device, kept up to date from its broadcasts.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

#include "zuvi/api/utility/safe_callback.hpp"
#include "zuvi/api/zuvi_device/byte_converter.hpp"
#include "zuvi/u128.hpp"

namespace zuvi::api::zuvi_device::device_status {

inline constexpr std::size_t kLevelRingSize = 1600;
inline constexpr std::size_t kLevelsPerBatch = 16;

struct DeviceStatus {
  std::array<std::uint16_t, kLevelRingSize> levels{};  // ring of key-travel samples
  std::size_t levels_index = 0;      // where the next sample goes
  std::uint16_t levels_zeros = 0;    // consecutive quiet batches stored (0 to 8)
  bool levels_refreshed = true;      // a batch was stored since last asked
  std::optional<std::uint8_t> led;
  std::optional<std::uint8_t> fn_layer;
  std::optional<std::uint8_t> profile;
  std::uint8_t cpu_usage = 0;
  std::map<std::uint8_t, bool> key_status;  // last press (true) or release per key
  std::uint8_t hall_key_reload = 0;          // reload notices, wrapping

  static DeviceStatus new_() { return DeviceStatus{}; }
};

// Applies the items of one broadcast body to a status.
void apply_broadcast(DeviceStatus& status, const byte_converter::RwBytes& body);

// Applies one broadcast body to the device's status and tells its status
// subscriber. Runs on the device's reader thread.
void on_broadcast_arrived(u128 uuid, byte_converter::RwBytes body);

}  // namespace zuvi::api::zuvi_device::device_status

namespace zuvi::api::zuvi_device {
using device_status::DeviceStatus;
}

namespace zuvi::api::utility {
using SafeCallbackDeviceStatus = SafeCallback<zuvi_device::DeviceStatus>;
SafeCallbackDeviceStatus create_safe_callback_device_status(
    SafeCallbackDeviceStatus::SyncFunction fn);
SafeCallbackDeviceStatus create_safe_callback_device_status(
    SafeCallbackDeviceStatus::AsyncFunction fn);
}  // namespace zuvi::api::utility
