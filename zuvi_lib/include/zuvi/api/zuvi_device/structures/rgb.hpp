#pragma once
// A colour of three bytes stored in the order red, green, blue.
#include <cstdint>

namespace zuvi::api::zuvi_device::structures {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  bool operator==(const Rgb&) const = default;

  // Red in bits 16-23, green in 8-15, blue in 0-7; bits 24-31 zero.
  constexpr std::uint32_t word() const {
    return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | std::uint32_t{b};
  }
  // The colour in bits 0-23 of `word`; bits 24-31 are dropped.
  static constexpr Rgb from_word(std::uint32_t word) {
    return Rgb{static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
               static_cast<std::uint8_t>(word)};
  }
};

}  // namespace zuvi::api::zuvi_device::structures
