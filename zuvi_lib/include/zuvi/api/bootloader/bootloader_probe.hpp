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

// The model code of a bootloader: its device-info reply identifies it and
// its check-firmware reply (status 0 or 1) carries the code in bytes 5-6.
runtime::Task<std::optional<std::uint16_t>> bootloader_model_code(std::shared_ptr<HidPassiveRW> channel,
                                                                   BootloaderDialect dialect, ProbeLog log);

struct ApplicationIdentity {
  std::uint16_t version = 0;
  std::uint16_t model_code = 0;
};

// The version and model code of application firmware whose intact
// device-info reply (status 0) lists the enter-bootloader command.
runtime::Task<std::optional<ApplicationIdentity>> application_identity(std::shared_ptr<HidPassiveRW> channel,
                                                                       ProbeLog log);

}  // namespace zuvi::api::bootloader
