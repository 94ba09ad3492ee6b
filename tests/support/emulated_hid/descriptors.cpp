#include "support/emulated_hid/descriptors.hpp"

namespace zuvi::testing {
namespace {

void add_count(std::vector<std::uint8_t>& d, std::uint16_t count) {
  if (count <= 0xFF) {
    d.insert(d.end(), {0x95, static_cast<std::uint8_t>(count)});
  } else {
    d.insert(d.end(), {0x96, static_cast<std::uint8_t>(count & 0xFF),
                       static_cast<std::uint8_t>(count >> 8)});
  }
}

}  // namespace

std::vector<std::uint8_t> vendor_descriptor(const std::vector<VendorReport>& reports) {
  std::vector<std::uint8_t> d = {
      0x06, 0x00, 0xFF,  // Usage Page (Vendor 0xFF00)
      0x09, 0x01,        // Usage (1)
      0xA1, 0x01,        // Collection (Application)
      0x15, 0x00,        //   Logical Minimum (0)
      0x26, 0xFF, 0x00,  //   Logical Maximum (255)
      0x75, 0x08,        //   Report Size (8)
  };
  for (const auto& report : reports) {
    d.insert(d.end(), {0x85, report.id});  // Report ID
    if (report.input_size > 0) {
      d.insert(d.end(), {0x09, 0x02});  // Usage (2)
      add_count(d, static_cast<std::uint16_t>(report.input_size - 1));
      d.insert(d.end(), {0x81, 0x02});  // Input (Data, Var, Abs)
    }
    if (report.output_size > 0) {
      d.insert(d.end(), {0x09, 0x03});  // Usage (3)
      add_count(d, static_cast<std::uint16_t>(report.output_size - 1));
      d.insert(d.end(), {0x91, 0x02});  // Output (Data, Var, Abs)
    }
  }
  d.push_back(0xC0);  // End Collection
  return d;
}

std::vector<std::uint8_t> protocol_descriptor() {
  return vendor_descriptor({{0x21, 64, 64}, {0x22, 1024, 1024}});
}

std::vector<std::uint8_t> protocol_descriptor_64() { return vendor_descriptor({{0x21, 64, 64}}); }

std::vector<std::uint8_t> bootloader_descriptor() { return vendor_descriptor({{0x02, 64, 64}}); }

std::vector<std::uint8_t> keyboard_descriptor() {
  return {
      0x05, 0x01,        // Usage Page (Generic Desktop)
      0x09, 0x06,        // Usage (Keyboard)
      0xA1, 0x01,        // Collection (Application)
      0x05, 0x07,        //   Usage Page (Keyboard)
      0x19, 0xE0,        //   Usage Minimum (224)
      0x29, 0xE7,        //   Usage Maximum (231)
      0x15, 0x00,        //   Logical Minimum (0)
      0x25, 0x01,        //   Logical Maximum (1)
      0x75, 0x01,        //   Report Size (1)
      0x95, 0x08,        //   Report Count (8)
      0x81, 0x02,        //   Input (Data, Var, Abs): modifiers
      0x95, 0x01,        //   Report Count (1)
      0x75, 0x08,        //   Report Size (8)
      0x81, 0x01,        //   Input (Const): reserved
      0x95, 0x05,        //   Report Count (5)
      0x75, 0x01,        //   Report Size (1)
      0x05, 0x08,        //   Usage Page (LEDs)
      0x19, 0x01,        //   Usage Minimum (1)
      0x29, 0x05,        //   Usage Maximum (5)
      0x91, 0x02,        //   Output (Data, Var, Abs): LEDs
      0x95, 0x01,        //   Report Count (1)
      0x75, 0x03,        //   Report Size (3)
      0x91, 0x01,        //   Output (Const): padding
      0x95, 0x06,        //   Report Count (6)
      0x75, 0x08,        //   Report Size (8)
      0x15, 0x00,        //   Logical Minimum (0)
      0x25, 0x65,        //   Logical Maximum (101)
      0x05, 0x07,        //   Usage Page (Keyboard)
      0x19, 0x00,        //   Usage Minimum (0)
      0x29, 0x65,        //   Usage Maximum (101)
      0x81, 0x00,        //   Input (Data, Array): keys
      0xC0,              // End Collection
  };
}

}  // namespace zuvi::testing
