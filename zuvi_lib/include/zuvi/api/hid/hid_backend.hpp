#pragma once
// The HID backend: the few platform calls the transport makes. The library
// uses HIDAPI (hidraw) unless a caller installs another backend before
// hid_api::init_app, as the tests do with their emulated devices.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zuvi/result.hpp"

namespace zuvi::api::hid {

struct HidInterfaceInfo {
  std::string path;
  std::optional<std::string> serial_number;  // absent when the interface has none
  std::uint16_t vendor_id = 0;
  std::uint16_t product_id = 0;
  // Names the physical USB device the interface belongs to, so that two
  // devices sharing a serial number (or having an empty one) stay apart.
  std::string usb_device_key;
};

struct HidDeviceIds {
  std::uint16_t vendor_id = 0;
  std::uint16_t product_id = 0;
};

// One opened interface. Reads and writes come from different threads, each
// through its own handle.
class HidHandle {
 public:
  virtual ~HidHandle() = default;
  virtual Result<std::vector<std::uint8_t>> report_descriptor() = 0;
  virtual Result<void> set_blocking(bool blocking) = 0;
  // Blocks until a report arrives; its length (0 when nothing was read).
  virtual Result<std::size_t> read(std::span<std::uint8_t> buffer) = 0;
  // A report that has already arrived, without waiting; 0 when none has.
  virtual Result<std::size_t> read_arrived(std::span<std::uint8_t> buffer) = 0;
  // The number of bytes written.
  virtual Result<std::size_t> write(std::span<const std::uint8_t> data) = 0;
  virtual Result<std::optional<std::string>> product_string() = 0;
  virtual Result<HidDeviceIds> device_ids() = 0;
};

class HidBackend {
 public:
  virtual ~HidBackend() = default;
  virtual Result<void> init() = 0;
  // Interfaces with this vendor and product id (0 = any).
  virtual std::vector<HidInterfaceInfo> enumerate(std::uint16_t vendor_id,
                                                  std::uint16_t product_id) = 0;
  virtual Result<std::unique_ptr<HidHandle>> open(const std::string& path) = 0;
  // The pause between two enumeration passes.
  virtual void wait_between_passes(std::chrono::milliseconds pause);
};

// The HIDAPI (hidraw) backend.
std::shared_ptr<HidBackend> make_hidapi_backend();

// Replaces the backend; only before hid_api::init_app.
void set_hid_backend(std::shared_ptr<HidBackend> backend);

}  // namespace zuvi::api::hid
