#pragma once
// What the program keeps of one connected device beyond the life of its
// configuration frame: the device list holds one session per device uuid
// from its connection until its leaving (see DeviceList::session).
#include <QString>
#include <memory>

#include "services/device_list/device_work.hpp"
#include "zuvi/api/zuvi_device/device.hpp"

// A firmware channel of the firmware server.
enum class FirmwareChannel { none = 0, stable = 1, nightly = 2 };

struct DeviceSession {
  explicit DeviceSession(const zuvi::api::zuvi_device::ZuviDevice& device)
      : work(std::make_shared<DeviceWork>(device)) {}

  // The device's name as its frame last read or wrote it: what the program's
  // end says it still writes to.
  QString name;
  // The channel an upgrade button asked for while the device restarts into
  // its bootloader, and the device's product id; the connection listeners
  // read them when the device leaves (the upgrade screen then opens).
  FirmwareChannel pendingFirmwareChannel = FirmwareChannel::none;
  int pendingFirmwareProductId = 0;
  // Everything on its way to the device, its saves and its profile.
  std::shared_ptr<DeviceWork> work;
};
