#pragma once
// Devices that are plugged in and match the device filter but cannot be
// opened: the HID layer enumerates their interfaces and fails to open them,
// mostly because this user has no permission on their hidraw nodes. The
// start screen then says so and points to the udev rule, instead of showing
// "No devices" as if nothing were plugged in.
//
// `blocked` follows, on the UI thread, the HID layer's report of the
// interfaces it failed to open; the start screen follows it.
#include <QString>
#include <QtGlobal>
#include <vector>

#include "services/state/state_data.hpp"

struct BlockedInterface {
  QString path;  // the hidraw node
  quint16 vendorId = 0;
  quint16 productId = 0;
  QString reason;  // why it could not be opened, as the HID layer says

  bool operator==(const BlockedInterface&) const = default;
};

class DeviceAccess {
 public:
  // The matching interfaces the last enumeration could not open; empty (or
  // no value) while every one opened.
  static inline StateData<std::vector<BlockedInterface>> blocked;

  // Makes `blocked` follow the HID layer for the rest of the run.
  static void followLibrary();
};
