/*
 * Builds repeatable test images that the emulated bootloader's verify step accepts.
 */
#include "support/emulated_bootloader/firmware_image.hpp"

namespace zuvi::testing {

Bytes make_firmware_image(std::size_t size, std::uint8_t seed) {
  Bytes image(size);
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 16 < size; ++i) {
    image[i] = static_cast<std::uint8_t>(i * 31 + seed);
    sum += image[i];
  }
  // Below 16 bytes nothing is filled in: the image is all zeros.
  if (size >= 16)
    for (int b = 0; b < 4; ++b) image[size - 16 + b] = static_cast<std::uint8_t>(sum >> (8 * b));
  return image;
}

}  // namespace zuvi::testing
