#pragma once
// LEDInfo: one LED of the device's layout (command 0x11, index = LED): where
// and how large the program draws it, then one LedData per function layer.
// The LedData entries are windows onto the LEDInfo's bytes: editing them
// edits the LEDInfo, which set_led_info then sends.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "zuvi/api/zuvi_device/structures/record.hpp"
#include "zuvi/api/zuvi_device/structures/rgb.hpp"

namespace zuvi::api::zuvi_device::structures {

// The three fields packed into byte 0 of a LedData.
struct LedColorSpeed {
  std::uint8_t led_mode = 0;    // bits 0-3
  std::uint8_t color_mode = 0;  // bits 4-5
  std::uint8_t speed = 0;       // bits 6-7

  bool operator==(const LedColorSpeed&) const = default;
};

// The behaviour of one LED on one function layer, 8 bytes.
class LedData : public RecordBase {
 public:
  using RecordBase::RecordBase;
  static constexpr std::size_t kSize = 8;

  // The packed fields of byte 0. A write replaces only the field's bits with
  // the low bits of the value, keeps the other bits and returns the value as
  // given (not cut to the field's width).
  OptU8 led_mode(OptU8 value = std::nullopt) const;
  OptU8 color_mode(OptU8 value = std::nullopt) const;
  OptU8 speed(OptU8 value = std::nullopt) const;
  // All three at once; a write stores the whole byte and returns the value
  // given, also when byte 0 lies beyond the buffer and nothing was written.
  std::optional<LedColorSpeed> led_color_speed(std::optional<LedColorSpeed> value = std::nullopt) const;

  OptU8 event(OptU8 value = std::nullopt) const { return bytes_.u8(1, value); }
  OptU8 lighting_time(OptU8 value = std::nullopt) const { return bytes_.u8(2, value); }
  OptU8 dark_time(OptU8 value = std::nullopt) const { return bytes_.u8(3, value); }
  OptU8 r(OptU8 value = std::nullopt) const { return bytes_.u8(4, value); }
  OptU8 g(OptU8 value = std::nullopt) const { return bytes_.u8(5, value); }
  OptU8 b(OptU8 value = std::nullopt) const { return bytes_.u8(6, value); }
  OptU8 color_table_number(OptU8 value = std::nullopt) const { return bytes_.u8(7, value); }

  // The LED's own colour, bytes 4-6. Reading needs all three; a write stores
  // each byte that lies within the buffer and returns the colour given.
  std::optional<Rgb> color(std::optional<Rgb> value = std::nullopt) const;
};

class LEDInfo : public FullRecord<LEDInfo> {
 public:
  using FullRecord::FullRecord;

  OptU8 valid(OptU8 value = std::nullopt) const { return bytes_.u8(0, value); }
  OptU8 led_class(OptU8 value = std::nullopt) const { return bytes_.u8(1, value); }
  OptU16 reserve0(OptU16 value = std::nullopt) const { return bytes_.u16(2, value); }
  OptU16 led_site_x(OptU16 value = std::nullopt) const { return bytes_.u16(4, value); }
  OptU16 led_site_y(OptU16 value = std::nullopt) const { return bytes_.u16(6, value); }
  OptU16 led_width(OptU16 value = std::nullopt) const { return bytes_.u16(8, value); }
  OptU16 led_height(OptU16 value = std::nullopt) const { return bytes_.u16(10, value); }
  OptU16 fillet_angle(OptU16 value = std::nullopt) const { return bytes_.u16(12, value); }
  OptU16 reserve1(OptU16 value = std::nullopt) const { return bytes_.u16(14, value); }

  // One entry per whole 8 bytes after byte 16, layer 0 first; the number of
  // layers is not stored anywhere else.
  std::vector<LedData> led_fn() const;
};

}  // namespace zuvi::api::zuvi_device::structures
