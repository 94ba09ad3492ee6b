#pragma once
// Firmware images as the emulated bootloader checks them: `size` bytes whose
// last 16 begin with the 32-bit little-endian sum of the bytes before them.
#include <cstdint>

#include "support/emulated_hid/emulated_hid_backend.hpp"

namespace zuvi::testing {

Bytes make_firmware_image(std::size_t size, std::uint8_t seed = 1);

}  // namespace zuvi::testing
