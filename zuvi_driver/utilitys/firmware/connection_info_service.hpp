#pragma once
// The part of the firmware service that the device list calls: gathering a
// device's connection information, enriching it with the firmware server's
// facts and forgetting the cached firmware configuration files.
//
// The firmware-upgrade screens bring the full service (device and system
// information over the protocol, the bootloader probe, the server lookup).
// Until it is installed, DeviceList uses HidConnectionInfoService, which knows
// only what the HID transport says of a device.
#include <QString>

#include "utilitys/firmware/device_connection_info.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/result.hpp"
#include "zuvi/runtime/task.hpp"

class ConnectionInfoService {
 public:
  using Answer = zuvi::Result<DeviceConnectionInfo, QString>;

  virtual ~ConnectionInfoService() = default;
  virtual zuvi::runtime::Task<Answer> getDeviceConnectionInfo(zuvi::api::zuvi_device::ZuviDevice device) = 0;
  // A copy of `info` with `remoteLoaded` set and the server's facts added.
  virtual zuvi::runtime::Task<Answer> loadRemoteFirmwareInfo(DeviceConnectionInfo info) = 0;
  virtual void clearFirmwareConfigCache() = 0;
};

// From the HID transport alone: a device with a protocol report (0x21 or
// 0x22) is supported, one with only the bootloader report (0x02) is in its
// bootloader; the server is not asked, so a remote load adds nothing.
class HidConnectionInfoService final : public ConnectionInfoService {
 public:
  zuvi::runtime::Task<Answer> getDeviceConnectionInfo(zuvi::api::zuvi_device::ZuviDevice device) override;
  zuvi::runtime::Task<Answer> loadRemoteFirmwareInfo(DeviceConnectionInfo info) override;
  void clearFirmwareConfigCache() override {}
};
