#pragma once
// Report descriptors shaped like those of real devices, written byte by byte.
#include <cstdint>
#include <vector>

namespace zuvi::testing {

struct VendorReport {
  std::uint8_t id;
  std::uint16_t input_size;   // bytes with the id byte; 0 = no input report
  std::uint16_t output_size;  // bytes with the id byte; 0 = no output report
};

// A vendor-defined application collection holding the given reports.
std::vector<std::uint8_t> vendor_descriptor(const std::vector<VendorReport>& reports);

// The two protocol reports (0x21: 64 bytes, 0x22: 1024 bytes) both ways.
std::vector<std::uint8_t> protocol_descriptor();
// Report 0x21 only.
std::vector<std::uint8_t> protocol_descriptor_64();
// The bootloader report 0x02 (64 bytes) both ways.
std::vector<std::uint8_t> bootloader_descriptor();
// A boot keyboard without report ids, as a device's typing interface.
std::vector<std::uint8_t> keyboard_descriptor();

}  // namespace zuvi::testing
