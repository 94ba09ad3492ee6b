#pragma once
// DisplayData: one display image record, a 12-byte head and the picture data
// padded with 0xCC to a multiple of 4 bytes. The data bytes are the image
// codec's; here they are opaque.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

// Data types that begin a record in an image store.
inline constexpr std::uint8_t kDisplayDotMatrix = 1;
inline constexpr std::uint8_t kDisplayRawFrames = 2;
inline constexpr std::uint8_t kDisplayColorTableFrames = 6;

// The length (head and data area) of the display image record at view offset
// `offset`: absent unless its first byte is a record's data type and its
// 12-byte head lies within the buffer, and absent when the length would not
// fit in 32 bits. So a walk that advances by it always moves on by 12 bytes
// or more.
std::optional<std::uint32_t> display_record_len(const RwBytes& view, std::size_t offset);

class DisplayData : public FullRecord<DisplayData> {
 public:
  using FullRecord::FullRecord;
  static constexpr std::size_t kHeadSize = 12;

  // A new record framing `data`: the head, the data and 0xCC up to the next
  // multiple of 4; `data_len` is the padded length. Nothing is validated.
  static DisplayData create(std::uint8_t data_type, std::uint8_t frame_number, std::uint16_t character_code,
                            std::uint16_t width, std::uint16_t height, const Bytes& data);

  OptU8 data_type(OptU8 value = std::nullopt) const { return bytes_.u8(0, value); }
  OptU8 frame_number(OptU8 value = std::nullopt) const { return bytes_.u8(1, value); }
  // The 16-bit head field at 2, whole.
  OptU16 character_code(OptU16 value = std::nullopt) const { return bytes_.u16(2, value); }
  // The low byte of the same field: the entries of a shared colour table.
  OptU8 color_table_count(OptU8 value = std::nullopt) const { return bytes_.u8(2, value); }
  OptU16 width(OptU16 value = std::nullopt) const { return bytes_.u16(4, value); }
  OptU16 height(OptU16 value = std::nullopt) const { return bytes_.u16(6, value); }
  OptU32 data_len(OptU32 value = std::nullopt) const { return bytes_.u32(8, value); }

  // The `data_len` bytes from 12, padding included; absent when `data_len`
  // or the area lies beyond the buffer. A write needs at least `data_len`
  // bytes, stores the first `data_len` and returns the given sequence whole.
  OptBytes data(OptBytes value = std::nullopt) const;

  // The length of the record that starts at `offset` within this record's
  // bytes (display_record_len).
  OptU32 packet_len(std::uint32_t offset) const { return display_record_len(bytes_, offset); }

  std::size_t len() const { return bytes_.len(); }
};

}  // namespace zuvi::api::zuvi_device::structures
