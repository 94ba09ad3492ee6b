#pragma once
// Colours stored as three bytes red, green, blue inside a record.
#include <cstddef>
#include <optional>
#include <span>

#include "zuvi/api/zuvi_device/structures/reach.hpp"
#include "zuvi/api/zuvi_device/structures/rgb.hpp"

namespace zuvi::api::zuvi_device::structures {

// The colour at `offset`; absent unless `needed` bytes from `offset` lie
// within the buffer (a colour may need a byte after it to be readable).
inline std::optional<Rgb> read_rgb(const RwBytes& view, std::size_t offset, std::size_t needed = 3) {
  return view.with_field(offset, needed, [](std::span<std::uint8_t> bytes) { return Rgb{bytes[0], bytes[1], bytes[2]}; });
}

// Stores the colour at `offset`, each byte only where it lies within the
// buffer, in one hold of the lock.
inline void write_rgb(const RwBytes& view, std::size_t offset, Rgb color) {
  const std::uint8_t bytes[] = {color.r, color.g, color.b};
  store_within_reach(view, offset, bytes);
}

// A colour word of red, green and blue: read as Rgb::word(), written from
// bits 0-23 of the value; a write returns the value given.
inline OptU32 rgb_word(const RwBytes& view, std::size_t offset, OptU32 value) {
  if (value) {
    write_rgb(view, offset, Rgb::from_word(*value));
    return value;
  }
  auto color = read_rgb(view, offset);
  if (!color) return std::nullopt;
  return color->word();
}

}  // namespace zuvi::api::zuvi_device::structures
