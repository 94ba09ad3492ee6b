/*
 * Checks a password text and turns it into the record for the device. The check has to come first,
 * since building the record does not repeat it.
 */
#include "logic/device_password/device_password.hpp"

#include <algorithm>
#include <vector>

namespace device_password {
namespace {

using zuvi::api::zuvi_device::byte_converter::RwBytes;
using zuvi::api::zuvi_device::structures::StringContent;

// The device's shortest and longest password.
constexpr qsizetype kMinCharacters = 4;
constexpr qsizetype kMaxCharacters = 32;
constexpr std::uint8_t kAsciiEncoding = 4;

}  // namespace

bool isValid(const QString& password) {
  if (password.size() < kMinCharacters || password.size() > kMaxCharacters) return false;
  return std::all_of(password.begin(), password.end(),
                     [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; });
}

StringContent record(const QString& password) {
  std::vector<std::uint8_t> bytes{kAsciiEncoding};
  // The cast keeps the low 8 bits, which is the whole character only for text that passed isValid.
  // "abcd" gives 6 bytes in all.
  for (QChar c : password) bytes.push_back(std::uint8_t(c.unicode()));
  bytes.push_back(0);
  return *StringContent::create(RwBytes::new_(std::move(bytes)));
}

}  // namespace device_password
