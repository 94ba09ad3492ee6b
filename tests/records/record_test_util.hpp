#pragma once
// Small helpers shared by the record tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>

#include "zuvi/api/log.hpp"
#include "zuvi/api/zuvi_device/byte_converter.hpp"

namespace records_test {

using zuvi::api::zuvi_device::byte_converter::Bytes;
using zuvi::api::zuvi_device::byte_converter::RwBytes;

// n bytes holding 0, 1, 2, ... (wrapping at 256): every byte tells its offset.
inline Bytes counting(std::size_t n, std::uint8_t first = 0) {
  Bytes bytes(n);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

inline RwBytes view_of(Bytes bytes) { return RwBytes::new_(std::move(bytes)); }

// The library's log lines, debug lines included, written while `fn` runs (no
// sink is installed in these tests, so they go to standard output).
template <typename Fn>
std::string logged_by(Fn&& fn) {
  const zuvi::api::log::DebugLinesOn debug;
  testing::internal::CaptureStdout();
  fn();
  return testing::internal::GetCapturedStdout();
}

}  // namespace records_test
