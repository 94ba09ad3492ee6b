/*
 * Reads or replaces two fields packed into the 16-bit word at byte 4, the low ten bits and the six
 * above, each write keeping the other field.
 */
#include "zuvi/api/zuvi_device/structures/hid_report_header.hpp"

namespace zuvi::api::zuvi_device::structures {

OptU16 HidReportHeader::len(OptU16 value) const {
  auto word = bytes_.u16(4);
  if (!word) return std::nullopt;
  if (!value) return static_cast<std::uint16_t>(*word & 0x3FF);
  bytes_.u16(4, static_cast<std::uint16_t>((*word & ~0x3FF) | (*value & 0x3FF)));
  return value;
}

OptU8 HidReportHeader::status(OptU8 value) const {
  auto word = bytes_.u16(4);
  if (!word) return std::nullopt;
  if (!value) return static_cast<std::uint8_t>(*word >> 10);
  // The narrowing keeps six bits of the value, so 0x41 is stored as 1.
  bytes_.u16(4, static_cast<std::uint16_t>((*value << 10) | (*word & 0x3FF)));
  return value;
}

}  // namespace zuvi::api::zuvi_device::structures
