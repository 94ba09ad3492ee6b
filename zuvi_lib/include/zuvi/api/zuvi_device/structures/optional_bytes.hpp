#pragma once
// OptionalBytes: the device options (command 0x03). Most options come as a
// value and a companion the device fills in to say what it offers: `_range`
// the largest value, `_select_range` the highest choice, `_selectable` the
// mask of changeable bits; 0 means not offered. Nothing is checked against
// the companions: every accessor stores what it is given.
#include <optional>

#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

class OptionalBytes : public FullRecord<OptionalBytes> {
 public:
  using FullRecord::FullRecord;

  // The PC screen area of the absolute-mouse interface: right and bottom
  // edges here, how far it reaches left and up at 28 and 30.
  OptU16 display_width(OptU16 value = std::nullopt) const { return bytes_.u16(0, value); }
  OptU16 display_height(OptU16 value = std::nullopt) const { return bytes_.u16(2, value); }
  OptU8 dev_feature_selection_0(OptU8 value = std::nullopt) const { return bytes_.u8(4, value); }
  OptU8 dev_feature_selection_0_selectable(OptU8 value = std::nullopt) const { return bytes_.u8(5, value); }
  OptU8 enc_channel(OptU8 value = std::nullopt) const { return bytes_.u8(6, value); }
  OptU8 enc_channel_selectable(OptU8 value = std::nullopt) const { return bytes_.u8(7, value); }
  OptU8 key_release_delay(OptU8 value = std::nullopt) const { return bytes_.u8(8, value); }
  OptU8 key_release_delay_range(OptU8 value = std::nullopt) const { return bytes_.u8(9, value); }
  OptU8 lcd_timeout(OptU8 value = std::nullopt) const { return bytes_.u8(10, value); }
  OptU8 lcd_timeout_range(OptU8 value = std::nullopt) const { return bytes_.u8(11, value); }
  OptU8 hid_feature_selection_0(OptU8 value = std::nullopt) const { return bytes_.u8(12, value); }
  OptU8 hid_feature_selection_0_selectable(OptU8 value = std::nullopt) const { return bytes_.u8(13, value); }
  OptU8 hid_feature_selection_1(OptU8 value = std::nullopt) const { return bytes_.u8(14, value); }
  OptU8 hid_feature_selection_1_selectable(OptU8 value = std::nullopt) const { return bytes_.u8(15, value); }
  OptU8 keyboard_layout(OptU8 value = std::nullopt) const { return bytes_.u8(16, value); }
  OptU8 keyboard_layout_select_range(OptU8 value = std::nullopt) const { return bytes_.u8(17, value); }
  OptU8 keyboard_language(OptU8 value = std::nullopt) const { return bytes_.u8(18, value); }
  OptU8 keyboard_language_select_range(OptU8 value = std::nullopt) const { return bytes_.u8(19, value); }
  OptU8 dev_feature_selection_1(OptU8 value = std::nullopt) const { return bytes_.u8(20, value); }
  OptU8 dev_feature_selection_1_selectable(OptU8 value = std::nullopt) const { return bytes_.u8(21, value); }
  OptU8 usb_speed(OptU8 value = std::nullopt) const { return bytes_.u8(22, value); }
  OptU8 usb_speed_select_range(OptU8 value = std::nullopt) const { return bytes_.u8(23, value); }
  OptU16 key_press_delay(OptU16 value = std::nullopt) const { return bytes_.u16(24, value); }
  OptU16 key_press_delay_range(OptU16 value = std::nullopt) const { return bytes_.u16(26, value); }
  OptU16 display_width_negative(OptU16 value = std::nullopt) const { return bytes_.u16(28, value); }
  OptU16 display_height_negative(OptU16 value = std::nullopt) const { return bytes_.u16(30, value); }
  OptU8 hk_multisampling(OptU8 value = std::nullopt) const { return bytes_.u8(32, value); }
  OptU8 hk_multisampling_select_range(OptU8 value = std::nullopt) const { return bytes_.u8(33, value); }
  OptU8 led_dimming_time(OptU8 value = std::nullopt) const { return bytes_.u8(34, value); }
  OptU8 led_dimming_time_range(OptU8 value = std::nullopt) const { return bytes_.u8(35, value); }
  OptU8 led_turn_off_time(OptU8 value = std::nullopt) const { return bytes_.u8(36, value); }
  OptU8 led_turn_off_time_range(OptU8 value = std::nullopt) const { return bytes_.u8(37, value); }
};

}  // namespace zuvi::api::zuvi_device::structures
