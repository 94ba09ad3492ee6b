#pragma once
// LcdDrawData: one element of an LCD screen layer (commands 0x21 boot-up,
// 0x22 main, 0x23 sleep; index = position in the layer): a 20-byte head,
// then the text area of text elements. The library reads only the type of
// an element, to find its text; the rest is stored unchanged.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zuvi/api/zuvi_device/structures/lcd_info.hpp"
#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

// Element types whose text lies at byte 20.
inline constexpr std::uint8_t kLcdTextUtf8 = 4;
inline constexpr std::uint8_t kLcdTextUtf16 = 5;

class LcdDrawData : public FullRecord<LcdDrawData> {
 public:
  using FullRecord::FullRecord;
  static constexpr std::size_t kTextAt = 20;

  OptU8 type_(OptU8 value = std::nullopt) const { return bytes_.u8(0, value); }
  // The key the element reacts to, or the key a press counter counts.
  OptU8 key_num(OptU8 value = std::nullopt) const { return bytes_.u8(1, value); }
  // 0 none, 1 while the key is pressed, 2 once it is released.
  OptU8 key_event(OptU8 value = std::nullopt) const { return bytes_.u8(2, value); }
  // Bit i set: the element is masked out on function layer i.
  OptU8 fn_mask(OptU8 value = std::nullopt) const { return bytes_.u8(3, value); }
  // The type-dependent bytes 4-7.
  std::optional<LCDInfo> info() const { return entry<LCDInfo>(bytes_, 4, LCDInfo::kSize); }
  OptI16 site_x(OptI16 value = std::nullopt) const { return bytes_.i16(8, value); }
  OptI16 site_y(OptI16 value = std::nullopt) const { return bytes_.i16(10, value); }
  // RGB565 colours.
  OptU16 color(OptU16 value = std::nullopt) const { return bytes_.u16(12, value); }
  OptU16 bg_color(OptU16 value = std::nullopt) const { return bytes_.u16(14, value); }
  OptU32 reserve(OptU32 value = std::nullopt) const { return bytes_.u32(16, value); }

  // The text at byte 20 of a type-4 (UTF-8) or type-5 (UTF-16LE) element;
  // absent for any other type, and a given text is then dropped. Reading:
  // up to the terminator, absent when empty or not decodable. Writing: the
  // text and its terminator when they fit within the record, bytes after it
  // untouched; absent with nothing written otherwise.
  std::optional<std::string> str(std::optional<std::string_view> text = std::nullopt) const;
};

}  // namespace zuvi::api::zuvi_device::structures
