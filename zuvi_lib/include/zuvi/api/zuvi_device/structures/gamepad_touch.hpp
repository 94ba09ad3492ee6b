#pragma once
// Gamepad, touch-key and trigger-report records.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

// (first, second): first is the byte at the even offset.
using BytePair = std::pair<std::uint8_t, std::uint8_t>;

// The gamepad mode: type, options, eight points and 36 input-to-key maps.
class GamePadCfg : public FullRecord<GamePadCfg> {
 public:
  using FullRecord::FullRecord;
  static constexpr std::size_t kPoints = 8;
  static constexpr std::size_t kMaps = 36;

  OptU8 type_(OptU8 value = std::nullopt) const { return bytes_.u8(0, value); }
  OptU8 option(OptU8 value = std::nullopt) const { return bytes_.u8(1, value); }
  OptU16 res(OptU16 value = std::nullopt) const { return bytes_.u16(2, value); }

  // Point 0 to 7 (bytes 4 + 2·index, 5 + 2·index). A write stores each byte
  // that fits and returns the given pair.
  std::optional<BytePair> point(std::uint64_t index, std::optional<BytePair> value = std::nullopt) const;
  // The points that fit; with a list, its first 8 are written as point does
  // and returned unchanged.
  std::vector<BytePair> points(std::optional<std::vector<BytePair>> value = std::nullopt) const;
  // The key index mapped to gamepad input 0 to 35 (byte 20 + index); 255 is none.
  OptU8 map(std::uint64_t index, OptU8 value = std::nullopt) const {
    return indexed_field(bytes_, 20, index, kMaps, value);
  }
  // The map bytes that fit; with a sequence, its first 36 bytes are written
  // where they fit and the bytes then held are returned.
  Bytes maps(OptBytes value = std::nullopt) const;
};

// One touch key's sensitivity.
class TouchSensitivity : public FullRecord<TouchSensitivity> {
 public:
  using FullRecord::FullRecord;
  OptU16 trigger_value(OptU16 value = std::nullopt) const { return bytes_.u16(0, value); }
  OptU16 trigger_value_range(OptU16 value = std::nullopt) const { return bytes_.u16(2, value); }
  OptU16 raw_data(OptU16 value = std::nullopt) const { return bytes_.u16(4, value); }
  OptU16 zero_pos(OptU16 value = std::nullopt) const { return bytes_.u16(6, value); }
};

// Laid out as a keyboard HID report.
class TriggerKeyboardHid : public FullRecord<TriggerKeyboardHid> {
 public:
  using FullRecord::FullRecord;
  OptU8 modifier_keys(OptU8 value = std::nullopt) const { return bytes_.u8(0, value); }
  OptU8 reserve0(OptU8 value = std::nullopt) const { return bytes_.u8(1, value); }
  // Four key codes at 4 to 7 (bytes 2 and 3 have no accessor).
  OptBytes key_code(OptBytes value = std::nullopt) const { return bytes_.vec(4, 4, std::move(value)); }
};

// Laid out as a mouse HID report; every field unsigned.
class TriggerMouseHid : public FullRecord<TriggerMouseHid> {
 public:
  using FullRecord::FullRecord;
  OptU8 mouse_keys(OptU8 value = std::nullopt) const { return bytes_.u8(0, value); }
  OptU8 x(OptU8 value = std::nullopt) const { return bytes_.u8(1, value); }
  OptU8 y(OptU8 value = std::nullopt) const { return bytes_.u8(2, value); }
  OptU8 scroll(OptU8 value = std::nullopt) const { return bytes_.u8(3, value); }
};

// Laid out as a media-key HID report (the name is spelled so by the device API).
class TriggerMeidaHid : public FullRecord<TriggerMeidaHid> {
 public:
  using FullRecord::FullRecord;
  OptU16 key_code(OptU16 value = std::nullopt) const { return bytes_.u16(0, value); }
};

}  // namespace zuvi::api::zuvi_device::structures
