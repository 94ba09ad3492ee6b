#pragma once
// AmbientLED: one ambient LED strip (command 0x2A, index = strip): mode,
// three colours and the LEDs of the strip that take part.
#include <optional>
#include <vector>

#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

class AmbientLED : public FullRecord<AmbientLED> {
 public:
  using FullRecord::FullRecord;
  static constexpr std::size_t kMapSize = 128;

  OptU8 brightness(OptU8 value = std::nullopt) const { return bytes_.u8(0, value); }
  OptU8 speed(OptU8 value = std::nullopt) const { return bytes_.u8(1, value); }
  OptU8 led_count(OptU8 value = std::nullopt) const { return bytes_.u8(2, value); }
  OptU8 reserve(OptU8 value = std::nullopt) const { return bytes_.u8(3, value); }
  OptU8 mode(OptU8 value = std::nullopt) const { return bytes_.u8(4, value); }
  OptU8 r(OptU8 value = std::nullopt) const { return bytes_.u8(5, value); }
  OptU8 g(OptU8 value = std::nullopt) const { return bytes_.u8(6, value); }
  OptU8 b(OptU8 value = std::nullopt) const { return bytes_.u8(7, value); }
  OptU8 sub_mode(OptU8 value = std::nullopt) const { return bytes_.u8(8, value); }
  OptU8 r1(OptU8 value = std::nullopt) const { return bytes_.u8(9, value); }
  OptU8 g1(OptU8 value = std::nullopt) const { return bytes_.u8(10, value); }
  OptU8 b1(OptU8 value = std::nullopt) const { return bytes_.u8(11, value); }
  OptU8 res1(OptU8 value = std::nullopt) const { return bytes_.u8(12, value); }
  OptU8 r2(OptU8 value = std::nullopt) const { return bytes_.u8(13, value); }
  OptU8 g2(OptU8 value = std::nullopt) const { return bytes_.u8(14, value); }
  OptU8 b2(OptU8 value = std::nullopt) const { return bytes_.u8(15, value); }
  OptU32 res2(OptU32 value = std::nullopt) const { return bytes_.u32(16, value); }

  // The three colours (bytes 5-7, 9-11, 13-15) as red << 16 | green << 8 |
  // blue with bits 24-31 zero. Reading needs all three bytes; a write stores
  // each byte that lies within the buffer, drops bits 24-31 and returns the
  // value given.
  OptU32 color(OptU32 value = std::nullopt) const;
  OptU32 color1(OptU32 value = std::nullopt) const;
  OptU32 color2(OptU32 value = std::nullopt) const;

  // One flag per LED of the strip: LED 8i + j is bit j of byte 20 + i.
  // Absent, and nothing written, on a record too short for the 16 bytes or
  // for a list that does not hold exactly 128 flags.
  std::optional<std::vector<bool>> led_map(std::optional<std::vector<bool>> value = std::nullopt) const;
};

}  // namespace zuvi::api::zuvi_device::structures
