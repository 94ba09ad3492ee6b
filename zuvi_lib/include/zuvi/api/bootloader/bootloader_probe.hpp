#pragma once
// What a device that speaks only report 2 is: a bootloader (with its model
// code) or application firmware that has a bootloader (with its version and
// model code). The probe only asks: it never sends the device into its
// bootloader, which happens on the user's request alone.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "zuvi/api/bootloader/bootloader_packets.hpp"
#include "zuvi/api/bootloader/hid_passive_rw.hpp"
#include "zuvi/runtime/task.hpp"

namespace zuvi::api::bootloader {

using ProbeLog = std::function<void(const std::string&)>;

// Whether the device's device-info reply (status 2) identifies a bootloader.
runtime::Task<bool> identifies_as_bootloader(std::shared_ptr<HidPassiveRW> channel, ProbeLog log);

// The model code of an identified bootloader: its reply to the
// check-firmware request (command `check_firmware`, status 0 or 1) carries
// it in bytes 5-6. The command comes from the product's firmware
// description, which is only looked up once the device has identified
// itself, so it is asked for apart.
runtime::Task<std::optional<std::uint16_t>> bootloader_model_code(std::shared_ptr<HidPassiveRW> channel,
                                                                   std::uint8_t check_firmware, ProbeLog log);

struct ApplicationIdentity {
  std::uint16_t version = 0;
  std::uint16_t model_code = 0;
};

// The version and model code of application firmware whose intact
// device-info reply (status 0) lists the enter-bootloader command.
runtime::Task<std::optional<ApplicationIdentity>> application_identity(std::shared_ptr<HidPassiveRW> channel,
                                                                       ProbeLog log);

}  // namespace zuvi::api::bootloader
