#pragma once
// Older application firmware that speaks only report 2, written from the
// device's side: it answers the device-info request with status 0, its
// version and model code and the commands it supports (0xFF among them: it
// has a bootloader), framed and summed as the device frames its replies.
// Every other request is counted and answered with status 0.
#include <atomic>
#include <cstdint>
#include <memory>

#include "support/emulated_hid/emulated_hid_backend.hpp"

namespace zuvi::testing {

class Report2Application {
 public:
  Report2Application(std::uint16_t product_id, std::uint16_t version, std::uint16_t model_code);
  ~Report2Application();

  std::shared_ptr<EmulatedDevice> hid() const { return device_; }
  // Requests other than device info (entering the bootloader among them).
  int other_requests() const { return other_requests_; }

 private:
  void on_output(const Bytes& report);

  std::shared_ptr<EmulatedDevice> device_;
  const std::uint16_t version_;
  const std::uint16_t model_code_;
  std::atomic<int> other_requests_{0};
};

}  // namespace zuvi::testing
