#pragma once
// The records that describe the device as a whole: DeviceInfo (identity,
// firmware version, USB ports, battery, API list) and SystemInfo (LCD,
// profiles, clock, USB ids, clock frequencies).
#include <cstdint>
#include <optional>

#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

class DeviceInfo : public FullRecord<DeviceInfo> {
 public:
  using FullRecord::FullRecord;

  OptU16 model_code(OptU16 value = std::nullopt) const { return bytes_.u16(0, value); }
  OptU16 ver(OptU16 value = std::nullopt) const { return bytes_.u16(2, value); }
  OptU8 usb0_ori(OptU8 value = std::nullopt) const { return bytes_.u8(4, value); }
  OptU8 usb0_offset(OptU8 value = std::nullopt) const { return bytes_.u8(5, value); }
  OptU8 usb1_ori(OptU8 value = std::nullopt) const { return bytes_.u8(6, value); }
  OptU8 usb1_offset(OptU8 value = std::nullopt) const { return bytes_.u8(7, value); }
  OptU8 batt_lv(OptU8 value = std::nullopt) const { return bytes_.u8(8, value); }
  OptU8 key_fn(OptU8 value = std::nullopt) const { return bytes_.u8(9, value); }
  OptU8 cpu_load_1s(OptU8 value = std::nullopt) const { return bytes_.u8(10, value); }
  OptU8 cpu_load_1ms(OptU8 value = std::nullopt) const { return bytes_.u8(11, value); }
  // The command ids the firmware supports: every byte from 12 to the end. A
  // write overwrites from 12 and never changes the record's length.
  OptBytes api_list(OptBytes value = std::nullopt) const { return bytes_.vec(12, std::nullopt, std::move(value)); }
};

class SystemInfo : public FullRecord<SystemInfo> {
 public:
  using FullRecord::FullRecord;

  OptU16 lcd_width(OptU16 value = std::nullopt) const { return bytes_.u16(0, value); }
  OptU16 lcd_height(OptU16 value = std::nullopt) const { return bytes_.u16(2, value); }
  OptU8 lcd_refres_rate(OptU8 value = std::nullopt) const { return bytes_.u8(4, value); }
  // The active profile, low half of byte 5. A write keeps the high half and
  // returns the value given (unmasked). Fails when byte 5 is missing.
  Result<std::uint8_t> cfg_selection(OptU8 value = std::nullopt) const;
  // The number of profiles, high half of byte 5; read only.
  Result<std::uint8_t> cfg_range() const;
  OptU16 sys_time_ms(OptU16 value = std::nullopt) const { return bytes_.u16(6, value); }
  OptU32 sys_time_s(OptU32 value = std::nullopt) const { return bytes_.u32(8, value); }
  OptU16 vid(OptU16 value = std::nullopt) const { return bytes_.u16(12, value); }
  OptU16 pid(OptU16 value = std::nullopt) const { return bytes_.u16(14, value); }
  OptU8 cpu_load_1m(OptU8 value = std::nullopt) const { return bytes_.u8(16, value); }
  OptU8 cpu_load_5m(OptU8 value = std::nullopt) const { return bytes_.u8(17, value); }
  OptU32 cpu_freq(OptU32 value = std::nullopt) const { return bytes_.u32(18, value); }
  OptU32 hclk_freq(OptU32 value = std::nullopt) const { return bytes_.u32(22, value); }
  OptU32 pclk1_freq(OptU32 value = std::nullopt) const { return bytes_.u32(26, value); }
  OptU32 pclk2_freq(OptU32 value = std::nullopt) const { return bytes_.u32(30, value); }
  OptU32 adc0_freq(OptU32 value = std::nullopt) const { return bytes_.u32(34, value); }
  OptU32 adc1_freq(OptU32 value = std::nullopt) const { return bytes_.u32(38, value); }
};

}  // namespace zuvi::api::zuvi_device::structures
