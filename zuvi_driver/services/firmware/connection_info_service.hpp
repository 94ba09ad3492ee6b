#pragma once
// The part of the firmware service that the device list calls: gathering a
// device's connection information, enriching it with the firmware server's
// facts and forgetting the cached firmware configuration files.
//
// The firmware-upgrade screens bring the server half (the firmware server
// lookups and their cache) and the report-2 probe of bootloaders. Until they
// install their own service, DeviceList uses HidConnectionInfoService, the
// device-side half.
#include <QString>

#include "services/firmware/device_connection_info.hpp"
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

// What the device itself says, without the firmware server:
// - a device with a protocol report (0x21 or 0x22) is asked for its device
//   and system information; it is supported, its product id is the one its
//   system information names (else the USB one), its version and model code
//   those of its device information (a record it does not give stays
//   absent, the model code then 0). A device the protocol has not attached
//   yet fails the gathering, so that it is asked again later;
// - a device with only the bootloader report (0x02) is taken to be in its
//   bootloader (its model code is learnt from the bootloader protocol, which
//   comes with the firmware upgrade);
// - any other device is not supported.
// Nothing is sent that changes the device's state. The remote stage adds
// nothing but the mark that it ran. Forgetting the firmware configuration
// files empties the program's FirmwareConfigCache.
class HidConnectionInfoService final : public ConnectionInfoService {
 public:
  zuvi::runtime::Task<Answer> getDeviceConnectionInfo(zuvi::api::zuvi_device::ZuviDevice device) override;
  zuvi::runtime::Task<Answer> loadRemoteFirmwareInfo(DeviceConnectionInfo info) override;
  void clearFirmwareConfigCache() override;
};
