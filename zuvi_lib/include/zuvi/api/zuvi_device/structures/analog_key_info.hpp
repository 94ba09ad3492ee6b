#pragma once
// Analog-key records: version 1 (single-byte levels) and version 2 (levels
// in micrometres), with the conversions between them.
//
// A legacy format version (the firmware version of a device that speaks only
// version 1) of 120 or more codes version-1 levels with the level byte
// encoding (levels 0 to 100 one by one, 102 to 410 in steps of 2); below 120
// a level byte counts steps of 50 µm.
#include <cstdint>
#include <optional>
#include <vector>

#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

// Level byte encoding. Levels above 411 cannot be carried and are stored as
// the highest byte, 255.
std::uint16_t decode_level_byte(std::uint8_t stored);
std::uint8_t encode_level_byte(std::uint16_t level);

// Version 1, 96 bytes. The six levels read and write through the level byte
// encoding; a write returns the level given, not what it reads back as.
class AnalogKeyInfo : public FullRecord<AnalogKeyInfo> {
 public:
  using FullRecord::FullRecord;
  static constexpr std::size_t kSize = 96;

  OptU8 raw_level(OptU8 value = std::nullopt) const { return bytes_.u8(0, value); }
  OptU8 polar(OptU8 value = std::nullopt) const { return bytes_.u8(1, value); }
  OptU16 trigger_level(OptU16 value = std::nullopt) const { return level(2, value); }
  OptU16 release_level(OptU16 value = std::nullopt) const { return level(3, value); }
  OptU16 rapid_trigger_top(OptU16 value = std::nullopt) const { return level(4, value); }
  OptU16 rapid_trigger_area(OptU16 value = std::nullopt) const { return level(5, value); }
  OptU16 rapid_trigger_level(OptU16 value = std::nullopt) const { return level(6, value); }
  OptU16 rapid_release_level(OptU16 value = std::nullopt) const { return level(7, value); }
  OptU16 raw_data(OptU16 value = std::nullopt) const { return bytes_.u16(8, value); }
  OptU16 zero_pos(OptU16 value = std::nullopt) const { return bytes_.u16(10, value); }
  OptU16 raw_um(OptU16 value = std::nullopt) const { return bytes_.u16(12, value); }
  OptU16 reserve(OptU16 value = std::nullopt) const { return bytes_.u16(14, value); }
  // Every byte from 16 to the end; a write stores the whole given sequence.
  OptBytes level_data(OptBytes value = std::nullopt) const {
    return bytes_.vec(16, std::nullopt, std::move(value));
  }

 private:
  OptU16 level(std::size_t offset, OptU16 value) const {
    return coded_field<std::uint8_t>(bytes_, offset, value, decode_level_byte,
                                     [](std::uint16_t level, std::uint8_t) { return encode_level_byte(level); });
  }
};

// Version 2, 104 bytes.
class AnalogKeyInfo2 : public FullRecord<AnalogKeyInfo2> {
 public:
  using FullRecord::FullRecord;
  static constexpr std::size_t kSize = 104;

  OptU16 raw_data(OptU16 value = std::nullopt) const { return bytes_.u16(0, value); }
  OptU16 raw_um(OptU16 value = std::nullopt) const { return bytes_.u16(2, value); }
  OptU16 zero_pos(OptU16 value = std::nullopt) const { return bytes_.u16(4, value); }
  OptU16 max_value(OptU16 value = std::nullopt) const { return bytes_.u16(6, value); }
  // Bit 15 of max_value (0 or 1); a write sets it to bit 0 of the value,
  // keeps bits 0 to 14 and returns the value given.
  OptU8 polar(OptU8 value = std::nullopt) const {
    return coded_field<std::uint16_t>(
        bytes_, 6, value, [](std::uint16_t raw) { return static_cast<std::uint8_t>(raw >> 15); },
        [](std::uint8_t bit, std::uint16_t raw) {
          return static_cast<std::uint16_t>((raw & 0x7FFF) | ((bit & 1) << 15));
        });
  }
  OptU8 stroke(OptU8 value = std::nullopt) const { return bytes_.u8(8, value); }
  OptU8 rt_mode(OptU8 value = std::nullopt) const { return bytes_.u8(9, value); }
  OptU8 switch_type(OptU8 value = std::nullopt) const { return bytes_.u8(10, value); }
  OptU16 trigger_level(OptU16 value = std::nullopt) const { return bytes_.u16(12, value); }
  OptU16 release_level(OptU16 value = std::nullopt) const { return bytes_.u16(14, value); }
  OptU16 rapid_trigger_top(OptU16 value = std::nullopt) const { return bytes_.u16(16, value); }
  OptU16 rapid_trigger_area(OptU16 value = std::nullopt) const { return bytes_.u16(18, value); }
  OptU16 rapid_trigger_level(OptU16 value = std::nullopt) const { return bytes_.u16(20, value); }
  OptU16 rapid_release_level(OptU16 value = std::nullopt) const { return bytes_.u16(22, value); }

  // A new 104-byte record converted from a version-1 record. Fails with
  // "Can not get raw_level in AnalogKeyInfo2::from_v1" below version 120 when
  // the source lacks byte 0.
  static Result<AnalogKeyInfo2> from_v1(const AnalogKeyInfo& source, std::uint16_t legacy_version);
  // Converts a list in order, releasing each source as it is converted;
  // fails with the first record's error, without a partial list.
  static Result<std::vector<AnalogKeyInfo2>> from_v1_list(std::vector<AnalogKeyInfo> sources,
                                                          std::uint16_t legacy_version);
  // A new 96-byte version-1 record. Fails with "Can not get raw_um in
  // AnalogKeyInfo2::tp_v1" below version 120 when this record lacks raw_um.
  Result<AnalogKeyInfo> to_v1(std::uint16_t legacy_version) const;
};

}  // namespace zuvi::api::zuvi_device::structures
