#pragma once
// The device list hears of a device as the transport finds it, while the
// library attaches it to the protocol beside that: a device just plugged in
// (or back from a restart) can be listed a moment before it can be asked.
#include "zuvi/api/zuvi_device/device.hpp"

// Waits until `device` is attached to the protocol, for at most two seconds
// (a device set apart from the protocol on purpose, for its bootloader, is
// not waited for longer); true once it is. It blocks: call it on a worker,
// never on the UI thread.
bool waitUntilAttached(const zuvi::api::zuvi_device::ZuviDevice& device);
