#pragma once
// The device side of pairing: what a connected device tells about itself for
// the pairing dialog, and the pairing itself, which copies this device's
// radio address and channel into the other device. Both run on library
// threads and touch no widget, so a pairing under way finishes on the device
// even when its dialog is closed.
#include <optional>
#include <string>

#include "pages/rf_options/rf_options_model.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/runtime/task.hpp"

namespace rf_options {

using ZuviDevice = zuvi::api::zuvi_device::ZuviDevice;

// The USB product name of a connected device (nothing when it has none).
zuvi::runtime::Task<std::optional<std::string>> readProductName(ZuviDevice other);
// What `other` says for pairing: whether it speaks the protocol and, only
// then, its model code and wireless record.
zuvi::runtime::Task<PairQuery> queryPairing(ZuviDevice other);

// Puts `other` on 2.4 GHz with the address and channel of `self` and makes
// it store them. True once `other` confirmed both the record and the save;
// false when a step failed, with `other` left as that step found it. `self`
// is only read.
zuvi::runtime::Task<bool> pairDevice(ZuviDevice self, ZuviDevice other);

}  // namespace rf_options
