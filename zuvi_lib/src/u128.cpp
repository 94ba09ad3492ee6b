/*
 * Formats 128-bit values as text: dashed lowercase hex of fixed width, or uppercase hex and
 * decimal without leading zeros.
 */
#include "zuvi/u128.hpp"

#include <algorithm>

namespace zuvi {

std::string uuid_string(u128 v) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex(32, '0');
  // Filling from the last digit backwards keeps leading zeros, so all 32 positions exist for the
  // cuts below.
  for (int i = 31; i >= 0; --i, v >>= 4) hex[i] = kDigits[static_cast<int>(v & 0xF)];
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20, 12);
}

std::string hex_upper(u128 v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  if (v == 0) return "0";
  std::string out;
  for (; v != 0; v >>= 4) out.push_back(kDigits[static_cast<int>(v & 0xF)]);
  std::reverse(out.begin(), out.end());
  return out;
}

std::string decimal_string(u128 v) {
  // Without this case zero would give an empty string, as the loop adds no digit for it.
  if (v == 0) return "0";
  std::string out;
  for (; v != 0; v /= 10) out.push_back(static_cast<char>('0' + static_cast<int>(v % 10)));
  // Digits were produced lowest first: 120 is collected as "021".
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace zuvi
