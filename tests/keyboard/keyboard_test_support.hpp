#pragma once
// Keys and device records for the keyboard tests.
#include <QPointF>
#include <QSizeF>
#include <array>
#include <ostream>
#include <vector>

#include "logic/keys/key_layout.hpp"
#include "widgets/keyboard/key_holders.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

namespace keyboard_test {

using zuvi::api::zuvi_device::structures::Bytes;
using zuvi::api::zuvi_device::structures::KeyInfo;
using zuvi::api::zuvi_device::structures::RwBytes;

// A key of index `value` centred at (x, y).
inline KeyLayout key(std::int64_t value, double x, double y, double w = 18, double h = 18, std::int64_t mode = 0) {
  KeyLayout k;
  k.value = value;
  k.center = QPointF(x, y);
  k.size = QSizeF(w, h);
  k.mode = mode;
  k.label = QString::number(value);
  return k;
}

// `count` keys of 18 × 18 in rows of `columns`, 19 units apart, as the
// emulated products lay theirs out.
inline KeyHolders grid(int count, int columns, std::int64_t mode = 0) {
  QList<KeyLayout> keys;
  for (int i = 0; i < count; ++i) keys.append(key(i, 10 + 19 * (i % columns), 10 + 19 * (i / columns), 18, 18, mode));
  return holdKeys(keys);
}

inline void putU16(Bytes& bytes, std::size_t at, int value) {
  bytes[at] = std::uint8_t(value & 0xFF);
  bytes[at + 1] = std::uint8_t(value >> 8);
}

// A key record with its head and one binding per entry of `bindings`
// (mode, first value byte, second value byte).
inline KeyInfo keyRecord(int x, int y, std::vector<std::array<int, 3>> bindings, int keyClass = 0) {
  Bytes bytes(16, 0);
  bytes[0] = 1;
  bytes[1] = std::uint8_t(keyClass);
  putU16(bytes, 4, x);
  putU16(bytes, 6, y);
  putU16(bytes, 8, 18);
  putU16(bytes, 10, 18);
  putU16(bytes, 12, 3);
  for (const auto& [mode, b0, b1] : bindings) {
    const Bytes binding{std::uint8_t(mode), 0, 0, 0, std::uint8_t(b0), std::uint8_t(b1), 0, 0};
    bytes.insert(bytes.end(), binding.begin(), binding.end());
  }
  return KeyInfo::new_(RwBytes::new_(std::move(bytes)));
}

inline std::vector<std::int64_t> valuesOf(const KeyHolders& keys) {
  std::vector<std::int64_t> values;
  for (const KeyHolder& k : keys) values.push_back(k->value()->value);
  return values;
}

}  // namespace keyboard_test
