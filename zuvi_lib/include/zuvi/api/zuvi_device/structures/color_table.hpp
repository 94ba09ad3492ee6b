#pragma once
// ColorTable: one colour table (command 0x12, index = table), a two-byte head
// and one ZuviColorData per colour. The colours are windows onto the table's
// bytes: editing them edits the table.
#include <cstddef>
#include <optional>
#include <vector>

#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

// One colour of a table, stored red, green, blue.
class ZuviColorData : public RecordBase {
 public:
  using RecordBase::RecordBase;
  static constexpr std::size_t kSize = 3;

  OptU8 r(OptU8 value = std::nullopt) const { return bytes_.u8(0, value); }
  OptU8 g(OptU8 value = std::nullopt) const { return bytes_.u8(1, value); }
  OptU8 b(OptU8 value = std::nullopt) const { return bytes_.u8(2, value); }
};

class ColorTable : public FullRecord<ColorTable> {
 public:
  using FullRecord::FullRecord;

  // What the device reports; `data` does not go by it.
  OptU8 number_of_colors(OptU8 value = std::nullopt) const { return bytes_.u8(0, value); }
  OptU8 reserve0(OptU8 value = std::nullopt) const { return bytes_.u8(1, value); }

  // One entry per whole 3 bytes after byte 2, in colour order.
  std::vector<ZuviColorData> data() const;
};

}  // namespace zuvi::api::zuvi_device::structures
