#pragma once
// RFConfig: the wireless settings (command 0x04), values with the companions
// the device fills in (`_range` the largest value, `_select_range` the
// highest choice). A device and its receiver are paired when both are in
// mode 1 with equal `rf_addr` and `rf_ch`.
#include <optional>

#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

class RFConfig : public FullRecord<RFConfig> {
 public:
  using FullRecord::FullRecord;

  OptU32 rf_addr(OptU32 value = std::nullopt) const { return bytes_.u32(0, value); }
  // 0 Bluetooth LE with automatic choice, 1 2.4 GHz.
  OptU8 rf_mode(OptU8 value = std::nullopt) const { return bytes_.u8(4, value); }
  OptU8 rf_mode_select_range(OptU8 value = std::nullopt) const { return bytes_.u8(5, value); }
  OptU8 rf_ch(OptU8 value = std::nullopt) const { return bytes_.u8(6, value); }
  OptU8 rf_ch_range(OptU8 value = std::nullopt) const { return bytes_.u8(7, value); }
  OptU8 rf_gap(OptU8 value = std::nullopt) const { return bytes_.u8(8, value); }
  OptU8 rf_gap_range(OptU8 value = std::nullopt) const { return bytes_.u8(9, value); }
  OptU8 rf_time_out(OptU8 value = std::nullopt) const { return bytes_.u8(10, value); }
  OptU8 rf_time_out_range(OptU8 value = std::nullopt) const { return bytes_.u8(11, value); }
  OptU8 rf_sleep_time(OptU8 value = std::nullopt) const { return bytes_.u8(12, value); }
  OptU8 rf_sleep_time_range(OptU8 value = std::nullopt) const { return bytes_.u8(13, value); }
  OptU8 rf_led_time(OptU8 value = std::nullopt) const { return bytes_.u8(14, value); }
  OptU8 rf_led_time_range(OptU8 value = std::nullopt) const { return bytes_.u8(15, value); }
};

}  // namespace zuvi::api::zuvi_device::structures
