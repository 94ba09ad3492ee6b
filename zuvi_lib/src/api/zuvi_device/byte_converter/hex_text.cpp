// Bytes shown as hex text in log lines.
#include <string>

#include "zuvi/api/zuvi_device/byte_converter.hpp"

namespace zuvi::api::zuvi_device::byte_converter {

// The high half comes first and a leading zero is kept: 10 becomes "0A".
std::string hex2(std::uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

// The separator goes before every item but the first: {10, 255} gives "[0A, FF]", no bytes give
// "[]".
std::string hex_list(std::span<const std::uint8_t> bytes) {
  std::string out = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ", ";
    out += hex2(bytes[i]);
  }
  return out + "]";
}

}  // namespace zuvi::api::zuvi_device::byte_converter
