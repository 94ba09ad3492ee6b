#pragma once
// Device uuids are unsigned 128-bit numbers.
#include <cstdint>
#include <string>

namespace zuvi {

__extension__ typedef unsigned __int128 u128;

inline u128 make_u128(std::uint64_t high, std::uint64_t low) {
  return (static_cast<u128>(high) << 64) | low;
}
inline std::uint64_t u128_high(u128 v) { return static_cast<std::uint64_t>(v >> 64); }
inline std::uint64_t u128_low(u128 v) { return static_cast<std::uint64_t>(v); }

// 32 lower-case hex digits grouped 8-4-4-4-12.
std::string uuid_string(u128 v);
// Upper-case hexadecimal without leading zeros ("0" for zero).
std::string hex_upper(u128 v);
// The debug form of a u128: its decimal digits.
std::string decimal_string(u128 v);

}  // namespace zuvi
