/*
 * Reads and writes the lighting fields of LED entries, and lists the entries that start at byte 16
 * of a larger record. Byte 0 of an entry packs three values whose places are given by the
 * PackedBits constants. The single-field accessors replace one value and keep the other two, while
 * led_color_speed replaces the whole byte.
 */
#include "zuvi/api/zuvi_device/structures/led_info.hpp"

#include "api/zuvi_device/structures/rgb_field.hpp"

namespace zuvi::api::zuvi_device::structures {
namespace {

constexpr std::size_t kLedFnAt = 16;

// A field of the packed byte 0: `mask` wide, `shift` bits up.
struct PackedBits {
  unsigned shift;
  std::uint8_t mask;

  std::uint8_t get(std::uint8_t raw) const { return static_cast<std::uint8_t>((raw >> shift) & mask); }
  std::uint8_t put(std::uint8_t raw, std::uint8_t value) const {
    // Masking the value keeps an oversized one from spilling into its neighbours. With kColorMode,
    // putting 2 into 0xD5 clears bits 4-5 to give 0xC5, then sets 0xE5.
    return static_cast<std::uint8_t>((raw & ~(mask << shift)) | ((value & mask) << shift));
  }
};
constexpr PackedBits kLedMode{0, 0x0F};
constexpr PackedBits kColorMode{4, 0x03};
constexpr PackedBits kSpeed{6, 0x03};

OptU8 packed_field(const RwBytes& view, PackedBits bits, OptU8 value) {
  return coded_field<std::uint8_t, std::uint8_t>(
      view, 0, value, [&](std::uint8_t raw) { return bits.get(raw); },
      [&](std::uint8_t given, std::uint8_t raw) { return bits.put(raw, given); });
}

}  // namespace

OptU8 LedData::led_mode(OptU8 value) const { return packed_field(bytes_, kLedMode, value); }
OptU8 LedData::color_mode(OptU8 value) const { return packed_field(bytes_, kColorMode, value); }
OptU8 LedData::speed(OptU8 value) const { return packed_field(bytes_, kSpeed, value); }

std::optional<LedColorSpeed> LedData::led_color_speed(std::optional<LedColorSpeed> value) const {
  auto stored = coded_field<std::uint8_t, LedColorSpeed>(
      bytes_, 0, value,
      [](std::uint8_t raw) { return LedColorSpeed{kLedMode.get(raw), kColorMode.get(raw), kSpeed.get(raw)}; },
      [](const LedColorSpeed& given, std::uint8_t) {
        // Starting from 0 loses nothing, since the three fields cover all eight bits: values 3, 1
        // and 2 give 0x93.
        return kSpeed.put(kColorMode.put(kLedMode.put(0, given.led_mode), given.color_mode), given.speed);
      });
  return value ? value : stored;
}

std::optional<Rgb> LedData::color(std::optional<Rgb> value) const {
  if (!value) return read_rgb(bytes_, 4);
  write_rgb(bytes_, 4, *value);
  return value;
}

std::vector<LedData> LEDInfo::led_fn() const {
  const std::size_t len = bytes_.len();
  // Below 16 bytes the unsigned subtraction would wrap to a huge count.
  const std::size_t count = len < kLedFnAt ? 0 : (len - kLedFnAt) / LedData::kSize;
  return entries<LedData>(bytes_, kLedFnAt, LedData::kSize, count);
}

}  // namespace zuvi::api::zuvi_device::structures
