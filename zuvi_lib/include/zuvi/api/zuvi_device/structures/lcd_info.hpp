#pragma once
// The four type-dependent bytes of an LCD screen element (LcdDrawData bytes
// 4-7) and the views they are read through. Every view is a window onto the
// element's bytes. The views overlap: LCDPic::num and LCDWidget::num are one
// byte, as are LCDFont::mixed_mode and LCDWidget::mixed_mode, and
// LCDFill::width covers LCDFont::size and mixed_mode.
#include <cstddef>
#include <optional>

#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

// A picture of the image store (element types 6 and 7).
class LCDPic : public RecordBase {
 public:
  using RecordBase::RecordBase;
  static constexpr std::size_t kSize = 1;
  OptU8 num(OptU8 value = std::nullopt) const { return bytes_.u8(0, value); }
};

// A filled rectangle (element type 1).
class LCDFill : public RecordBase {
 public:
  using RecordBase::RecordBase;
  static constexpr std::size_t kSize = 4;
  OptU16 width(OptU16 value = std::nullopt) const { return bytes_.u16(0, value); }
  OptU16 height(OptU16 value = std::nullopt) const { return bytes_.u16(2, value); }
};

// A text or press counter (element types 3 and 4).
class LCDFont : public RecordBase {
 public:
  using RecordBase::RecordBase;
  static constexpr std::size_t kSize = 3;
  OptU8 size(OptU8 value = std::nullopt) const { return bytes_.u8(0, value); }
  // 0: drawn on the background colour; otherwise over what lies beneath.
  OptU8 mixed_mode(OptU8 value = std::nullopt) const { return bytes_.u8(1, value); }
  // Digits of a press counter.
  OptU8 dig(OptU8 value = std::nullopt) const { return bytes_.u8(2, value); }
};

// A widget (element type 2), or a picture index (types 6 and 7).
class LCDWidget : public RecordBase {
 public:
  using RecordBase::RecordBase;
  static constexpr std::size_t kSize = 2;
  OptU8 num(OptU8 value = std::nullopt) const { return bytes_.u8(0, value); }
  OptU8 mixed_mode(OptU8 value = std::nullopt) const { return bytes_.u8(1, value); }
};

// The four info bytes; each view is absent (and logged) when it does not
// fit within the buffer.
class LCDInfo : public RecordBase {
 public:
  using RecordBase::RecordBase;
  static constexpr std::size_t kSize = 4;
  std::optional<LCDPic> lcd_pic() const { return entry<LCDPic>(bytes_, 0, LCDPic::kSize); }
  std::optional<LCDFill> lcd_fill() const { return entry<LCDFill>(bytes_, 0, LCDFill::kSize); }
  std::optional<LCDFont> lcd_font() const { return entry<LCDFont>(bytes_, 0, LCDFont::kSize); }
  std::optional<LCDWidget> lcd_widget() const { return entry<LCDWidget>(bytes_, 0, LCDWidget::kSize); }
};

}  // namespace zuvi::api::zuvi_device::structures
