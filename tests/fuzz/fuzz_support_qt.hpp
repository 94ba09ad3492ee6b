#pragma once
// Fuzz input as the program's Qt parsers take it.
#include <QByteArray>
#include <cstdint>
#include <span>

namespace zuvi_fuzz {

inline QByteArray qt_bytes(std::span<const std::uint8_t> bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

}  // namespace zuvi_fuzz
