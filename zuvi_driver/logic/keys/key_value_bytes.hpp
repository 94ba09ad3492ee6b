#pragma once
// The four argument bytes b0..b3 of a key binding (KeyData `key_val`) and
// their packed form b0 | b1 << 8 | b2 << 16 | b3 << 24, in which a palette
// key carries them.
#include <array>
#include <cstdint>
#include <span>

using KeyValueBytes = std::array<std::uint8_t, 4>;

// The first four of `bytes`; missing bytes are 0.
constexpr KeyValueBytes keyValueBytes(std::span<const std::uint8_t> bytes) {
  KeyValueBytes value{};
  for (std::size_t i = 0; i < value.size() && i < bytes.size(); ++i) value[i] = bytes[i];
  return value;
}

constexpr std::int64_t packKeyValue(const KeyValueBytes& bytes) {
  return std::int64_t(bytes[0]) | std::int64_t(bytes[1]) << 8 | std::int64_t(bytes[2]) << 16 |
         std::int64_t(bytes[3]) << 24;
}

// Byte i is (packed >> 8·i) & 0xFF.
constexpr KeyValueBytes unpackKeyValue(std::int64_t packed) {
  return {std::uint8_t(packed & 0xFF), std::uint8_t((packed >> 8) & 0xFF),
          std::uint8_t((packed >> 16) & 0xFF), std::uint8_t((packed >> 24) & 0xFF)};
}
