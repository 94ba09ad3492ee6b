#pragma once
// LedEffect: the global LED effect and the indication colours (command
// 0x26, index 0).
//
// Colours: `color` is the effect colour over bytes 0-2 (red, green, blue),
// read as an ARGB value with alpha 0xFF. The colour words from byte 8 are
// ARGB values (alpha in bits 24-31, red 16-23, green 8-15, blue 0-7) stored
// in the byte order red, green, blue, alpha. Colour setters return the value
// given, also when the colour lies (partly) beyond the buffer.
#include <cstdint>
#include <optional>

#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

class LedEffect : public FullRecord<LedEffect> {
 public:
  using FullRecord::FullRecord;
  static constexpr std::uint8_t kProfileCount = 4;

  OptU8 r(OptU8 value = std::nullopt) const { return bytes_.u8(0, value); }
  OptU8 g(OptU8 value = std::nullopt) const { return bytes_.u8(1, value); }
  OptU8 b(OptU8 value = std::nullopt) const { return bytes_.u8(2, value); }
  // Non-zero while the global effect replaces the per-LED behaviour.
  OptU8 sw(OptU8 value = std::nullopt) const { return bytes_.u8(3, value); }
  OptU8 mode(OptU8 value = std::nullopt) const { return bytes_.u8(4, value); }
  OptU8 sub_mode(OptU8 value = std::nullopt) const { return bytes_.u8(5, value); }
  OptU8 speed(OptU8 value = std::nullopt) const { return bytes_.u8(6, value); }
  OptU8 brightness(OptU8 value = std::nullopt) const { return bytes_.u8(7, value); }

  // Reading needs bytes 0-3 (byte 3 is `sw`, not part of the colour). A
  // write stores red, green and blue, each where it lies within the buffer;
  // alpha is dropped and `sw` is left alone.
  OptU32 color(OptU32 value = std::nullopt) const;

  // Profile 0 to 3 (bytes 8 + 4·profile); any other profile is absent and
  // writes nothing.
  OptU32 profile_color(std::uint8_t profile, OptU32 value = std::nullopt) const;
  OptU32 numlock_color(OptU32 value = std::nullopt) const;
  OptU32 capslock_color(OptU32 value = std::nullopt) const;
  OptU32 scrolllock_color(OptU32 value = std::nullopt) const;
  OptU32 socd_color(OptU32 value = std::nullopt) const;
  OptU32 fn_diff_color(OptU32 value = std::nullopt) const;
  OptU32 tap_color(OptU32 value = std::nullopt) const;
};

}  // namespace zuvi::api::zuvi_device::structures
