#pragma once
// The device side of pairing: what a connected device tells about itself for
// the pairing dialog, and the pairing itself, which copies this device's
// radio address and channel into the other device. They run on library
// threads and touch no widget, so a pairing under way finishes on the device
// even when its dialog is closed.
#include <cstdint>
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

// What pairing writes into the other device: its wireless record as read,
// and the radio address and channel of this one.
struct Pairing {
  RFConfig theirs;
  std::uint32_t address = 0;
  std::uint8_t channel = 0;
};
// Reads both records; nothing when a read failed, `self` lacks an address
// or channel, or `other` has no wireless mode to choose.
zuvi::runtime::Task<std::optional<Pairing>> readPairing(ZuviDevice self, ZuviDevice other);
// Puts `other` on 2.4 GHz (first, where it is on another mode) with the
// pairing's address and channel. True once `other` confirmed the record;
// false when a step failed, with `other` left as that step found it.
// Nothing is stored: the other device's save does that.
zuvi::runtime::Task<bool> writePairing(ZuviDevice other, Pairing pairing);

}  // namespace rf_options
