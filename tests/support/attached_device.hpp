#pragma once
// A test fixture piece: an emulated device with its firmware, plugged into an
// emulated backend and attached to the device protocol.
#include <memory>

#include "support/connection_recorder.hpp"
#include "support/emulated_firmware/emulated_firmware.hpp"
#include "support/emulated_hid/emulated_hid_backend.hpp"
#include "zuvi/api/zuvi_device/device.hpp"

namespace zuvi::testing {

// Starts the library's HID transport on an emulated backend and the device
// module on top of it.
std::shared_ptr<EmulatedHidBackend> start_library();

struct AttachedDevice {
  std::shared_ptr<EmulatedDevice> hid;
  std::unique_ptr<EmulatedFirmware> firmware;
  api::zuvi_device::ZuviDevice device;
};

// Plugs `hid` in, serves it with a fresh firmware and waits until the device
// module has attached it.
AttachedDevice plug_and_attach(EmulatedHidBackend& backend, std::shared_ptr<EmulatedDevice> hid);

// Waits until the device is attached (true) or detached (false).
bool wait_attached(const api::zuvi_device::ZuviDevice& device, bool attached = true);

}  // namespace zuvi::testing
