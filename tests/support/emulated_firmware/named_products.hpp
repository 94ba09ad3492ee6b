#pragma once
// Emulated products chosen by name, for the programs and page tests that
// plug whole devices: "keypad" (small analog keypad), "keyboard" (analog
// keyboard), "lcd" (pad with a screen), "locked" (the keypad with a
// stored password, so it starts locked), "receiver" (the keyboard's 2.4 GHz
// receiver) and "foreign_receiver" (a receiver the keyboard cannot pair
// with).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/emulated_firmware/addressable_stores.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "support/emulated_firmware/emulated_firmware.hpp"
#include "support/emulated_firmware/firmware_model.hpp"
#include "support/emulated_hid/emulated_hid_backend.hpp"

namespace zuvi::testing {

std::optional<DeviceProfile> profile_named(const std::string& name);

// One product: its USB device, the device side of its protocol, its
// firmware model and, for a profile with image stores, script slots or a
// screen buffer, the stores that serve them (the screen buffer answers with
// the frame the model draws). The firmware goes first: it stops answering,
// and lets an answer still running on a writing thread end, before the
// model and the stores it answers from go.
struct EmulatedProduct {
  std::shared_ptr<EmulatedDevice> hid;
  std::unique_ptr<FirmwareModel> model;
  std::unique_ptr<AddressableStores> stores;
  std::unique_ptr<EmulatedFirmware> firmware;
};

// The product of `profile`, its firmware answering, not plugged yet.
EmulatedProduct make_product(const DeviceProfile& profile);

// Plugs one product per name of a comma-separated list, in its order; each
// gets a serial number of its own (UI thread or one thread only), so a name
// may stand twice. Unknown names
// are refused with an exception that names them.
std::vector<EmulatedProduct> plug_products(EmulatedHidBackend& backend, const std::string& names);

}  // namespace zuvi::testing
