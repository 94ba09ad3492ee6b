/*
 * Reads and writes the colours of a lighting record, which stores them in two ways. The colour at
 * byte 0 is three bytes in red, green, blue order, while those from byte 8 on are four-byte words.
 * The words all pass through argb_word, which swaps red and blue in both directions so that
 * callers deal in ARGB.
 */
#include "zuvi/api/zuvi_device/structures/led_effect.hpp"

#include "api/zuvi_device/structures/rgb_field.hpp"

namespace zuvi::api::zuvi_device::structures {
namespace {

constexpr std::size_t kProfileColorsAt = 8;
constexpr std::uint32_t kOpaque = 0xFF000000;

// The stored little-endian word holds red in bits 0-7 and blue in 16-23; the
// ARGB value the other way round. The exchange is its own inverse.
std::uint32_t swap_red_blue(std::uint32_t word) {
  // 0xFF112233 becomes 0xFF332211: the first mask keeps alpha and green in place.
  return (word & 0xFF00FF00u) | ((word >> 16) & 0xFFu) | ((word & 0xFFu) << 16);
}

OptU32 argb_word(const RwBytes& view, std::size_t offset, OptU32 value) {
  auto stored = coded_field<std::uint32_t, std::uint32_t>(
      view, offset, value, swap_red_blue, [](std::uint32_t given, std::uint32_t) { return swap_red_blue(given); });
  // A write answers with the caller's own value, whatever coded_field returned.
  return value ? value : stored;
}

}  // namespace

OptU32 LedEffect::color(OptU32 value) const {
  if (value) return rgb_word(bytes_, 0, value);
  auto color = read_rgb(bytes_, 0, 4);
  if (!color) return std::nullopt;
  return kOpaque | color->word();
}

OptU32 LedEffect::profile_color(std::uint8_t profile, OptU32 value) const {
  if (profile >= kProfileCount) return std::nullopt;
  // Profile 0 is at byte 8 and profile 1 at byte 12.
  return argb_word(bytes_, kProfileColorsAt + 4 * std::size_t{profile}, value);
}

OptU32 LedEffect::numlock_color(OptU32 value) const { return argb_word(bytes_, 24, value); }
OptU32 LedEffect::capslock_color(OptU32 value) const { return argb_word(bytes_, 28, value); }
OptU32 LedEffect::scrolllock_color(OptU32 value) const { return argb_word(bytes_, 32, value); }
OptU32 LedEffect::socd_color(OptU32 value) const { return argb_word(bytes_, 36, value); }
OptU32 LedEffect::fn_diff_color(OptU32 value) const { return argb_word(bytes_, 40, value); }
OptU32 LedEffect::tap_color(OptU32 value) const { return argb_word(bytes_, 44, value); }

}  // namespace zuvi::api::zuvi_device::structures
