#pragma once
// The part of the firmware service that the device list calls: gathering a
// device's connection information, enriching it with the firmware server's
// facts and forgetting the cached firmware configuration files.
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

// The program's connection information.
// Device stage:
// - a device with a protocol report (0x21 or 0x22) is asked for its device
//   and system information; it is supported, its product id is the one its
//   system information names (else the USB one), its version and model code
//   those of its device information (a record it does not give stays
//   absent, the model code then 0). A device the protocol has not attached
//   yet fails the gathering, so that it is asked again later;
// - a device with the bootloader report (0x02) alone is probed over that
//   report (report2_probe.hpp), unless an upgrade run holds it: that fails
//   the gathering for now;
// - any other device is not supported.
// Nothing is sent that changes the device's state.
// Remote stage: a supported device of known model and product id is looked
// up in its channel's firmware description (the developer's channel choice
// in developer mode, else nightly for an odd version, stable otherwise)
// through the installed firmware site. A description that cannot be had
// fails the stage, so it is tried again later; one that lists nothing for
// the model only marks the stage as run.
// UI thread only.
class HidConnectionInfoService final : public ConnectionInfoService {
 public:
  zuvi::runtime::Task<Answer> getDeviceConnectionInfo(zuvi::api::zuvi_device::ZuviDevice device) override;
  zuvi::runtime::Task<Answer> loadRemoteFirmwareInfo(DeviceConnectionInfo info) override;
  void clearFirmwareConfigCache() override;
};
