/*
 * Reads two values that share one profile byte, the selection in the low four bits and the range
 * in the high four.
 */
#include "zuvi/api/zuvi_device/structures/device_info.hpp"

namespace zuvi::api::zuvi_device::structures {
namespace {
constexpr std::size_t kProfileByte = 5;
}  // namespace

Result<std::uint8_t> SystemInfo::cfg_selection(OptU8 value) const {
  // Writing keeps the range bits: 0x42 with selection 3 becomes 0x43, from which cfg_range() still
  // reads 4.
  return required(coded_field<std::uint8_t>(
                      bytes_, kProfileByte, value, [](std::uint8_t raw) { return raw & 0x0F; },
                      [](std::uint8_t selection, std::uint8_t raw) { return (selection & 0x0F) | (raw & 0xF0); }),
                  "cfg_selection not found in SystemInfo");
}

Result<std::uint8_t> SystemInfo::cfg_range() const {
  auto byte = bytes_.read_u8(kProfileByte);
  return required(byte ? OptU8(*byte >> 4) : std::nullopt, "cfg_range not found in SystemInfo");
}

}  // namespace zuvi::api::zuvi_device::structures
