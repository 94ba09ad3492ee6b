#pragma once
// The 8-byte header at the start of every protocol report.
#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

class HidReportHeader : public FullRecord<HidReportHeader> {
 public:
  using FullRecord::FullRecord;
  static constexpr std::size_t kSize = 8;

  OptU8 report_id(OptU8 value = {}) const { return bytes_.u8(0, value); }
  OptU8 echo(OptU8 value = {}) const { return bytes_.u8(1, value); }
  OptU16 crc(OptU16 value = {}) const { return bytes_.u16(2, value); }
  // Bits 0-9 of the word at offset 4.
  OptU16 len(OptU16 value = {}) const;
  // Bits 10-15 of the word at offset 4; a write keeps the low 6 bits.
  OptU8 status(OptU8 value = {}) const;
  OptU8 cmd(OptU8 value = {}) const { return bytes_.u8(6, value); }
  OptU8 index(OptU8 value = {}) const { return bytes_.u8(7, value); }
};

}  // namespace zuvi::api::zuvi_device::structures
