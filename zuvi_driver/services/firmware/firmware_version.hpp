#pragma once
// The firmware version: a 16-bit number, major.minor.patch from bits 15-11,
// 10-6 and 5-0. An odd version is a nightly build.
#include <QString>
#include <cstdint>

namespace firmware_version {

// "major.minor.patch", each in decimal: 0x0843 gives "1.1.3", 0 "0.0.0".
QString toStrVersion(std::uint16_t version);

inline bool isNightly(std::uint16_t version) { return (version & 1) != 0; }

}  // namespace firmware_version
