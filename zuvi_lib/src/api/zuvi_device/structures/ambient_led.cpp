/*
 * Gives access to three colours and a map of one bit per LED inside the record's bytes. Called
 * without a value an accessor reads; with a value it writes.
 */
#include "zuvi/api/zuvi_device/structures/ambient_led.hpp"

#include "api/zuvi_device/structures/rgb_field.hpp"

namespace zuvi::api::zuvi_device::structures {
namespace {

constexpr std::size_t kMapAt = 20;
constexpr std::size_t kMapBytes = AmbientLED::kMapSize / 8;

}  // namespace

OptU32 AmbientLED::color(OptU32 value) const { return rgb_word(bytes_, 5, value); }
OptU32 AmbientLED::color1(OptU32 value) const { return rgb_word(bytes_, 9, value); }
OptU32 AmbientLED::color2(OptU32 value) const { return rgb_word(bytes_, 13, value); }

std::optional<std::vector<bool>> AmbientLED::led_map(std::optional<std::vector<bool>> value) const {
  auto map = bytes_.ref_at(kMapAt, kMapBytes);
  if (!map) return std::nullopt;
  // Another size is refused before anything is written, which also keeps the indexing below in
  // range.
  if (value && value->size() != kMapSize) return std::nullopt;
  return map->with_field(0, kMapBytes, [&](std::span<std::uint8_t> bytes) {
    if (value) {
      for (std::size_t i = 0; i < kMapBytes; ++i) {
        std::uint8_t byte = 0;
        // LED 8 * i + j is bit j of byte i, lowest bit first: LED 10 is bit 2 of map byte 1.
        for (unsigned j = 0; j < 8; ++j) byte = static_cast<std::uint8_t>(byte | ((*value)[8 * i + j] ? 1u << j : 0u));
        bytes[i] = byte;
      }
      return std::move(*value);
    }
    std::vector<bool> flags(kMapSize);
    for (std::size_t i = 0; i < kMapSize; ++i) flags[i] = (bytes[i / 8] >> (i % 8)) & 1u;
    return flags;
  });
}

}  // namespace zuvi::api::zuvi_device::structures
