#pragma once
// The bootloader of an emulated device, written from the device's side: it
// answers report-2 requests (identification, bootloader information, check
// firmware, erase, write, verify, start) on one interface, keeps the flash it
// was written, and can fail any step. It frames its own replies and sums its
// own checksums.
//
// An image counts as verified when the 32-bit little-endian sum of its bytes
// before the last 16 stands in the first four of those 16 bytes (see
// firmware_image.hpp): the verify request names that length.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "support/emulated_hid/emulated_hid_backend.hpp"

namespace zuvi::testing {

// How this product's bootloader is spoken to.
struct BootloaderConventions {
  std::uint8_t check_firmware = 1;
  std::uint8_t write_data = 2;
  std::uint8_t execute_app = 3;
  std::uint8_t verify = 5;
  std::size_t addr_len = 4;
  bool big_endian = false;
  bool encrypt_flag = false;
  bool write_checksum = true;
  bool status_in_byte2 = false;
  // Flash must be erased before it is written.
  bool erase_first = true;
};

enum class BootloaderStep { identify, boot_info, check_firmware, erase, write, verify, execute, other };

class EmulatedBootloader {
 public:
  struct Identity {
    std::uint16_t model_code = 0;
    std::uint16_t boot_version = 0x0101;
    std::string text = "Zuvi Bootloader V1.2";
    std::size_t flash_size = 256 * 1024;
  };

  // What it does instead of answering a step: refuse with a status, or stay
  // silent.
  struct Fault {
    std::optional<std::uint8_t> status;  // nothing: no reply at all
  };

  EmulatedBootloader(std::shared_ptr<EmulatedDevice> device, Identity identity, BootloaderConventions conventions,
                     std::size_t interface = 0);
  ~EmulatedBootloader();

  // The `nth` (counting from 1) request of `step` meets `fault`.
  void fail(BootloaderStep step, Fault fault, int nth = 1);
  // Called with every request, before it is answered, on the writing thread.
  void on_request(std::function<void(BootloaderStep, int nth)> hook);
  // Called on a thread of the device once it starts a verified image (it
  // starts nothing else).
  void on_started(std::function<void()> hook);

  // The flash as written (erased bytes are 0xFF).
  Bytes flash() const;
  int requests(BootloaderStep step) const;
  bool started() const;  // a verified image was started

 private:
  void on_output(const Bytes& report);
  std::optional<Bytes> answer(BootloaderStep step, const Bytes& payload);
  Bytes reply(std::uint8_t status, const Bytes& payload = {}) const;
  Bytes flash_reply(std::uint8_t status) const;
  std::uint32_t number(const Bytes& bytes, std::size_t at, std::size_t width) const;
  BootloaderStep step_of(std::uint8_t command) const;

  std::shared_ptr<EmulatedDevice> device_;
  const Identity identity_;
  const BootloaderConventions conventions_;
  const std::size_t interface_;
  mutable std::mutex mutex_;
  Bytes flash_;
  bool erased_ = false;
  bool verified_ = false;
  std::size_t written_end_ = 0;  // end of the contiguous image written from 0
  std::map<BootloaderStep, int> counts_;
  std::map<std::pair<BootloaderStep, int>, Fault> faults_;
  std::function<void(BootloaderStep, int)> on_request_;
  std::function<void()> on_started_;
  std::atomic<bool> started_{false};
  std::thread starter_;
};

}  // namespace zuvi::testing
