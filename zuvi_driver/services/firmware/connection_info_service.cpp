#include "services/firmware/connection_info_service.hpp"

#include <string>

#include "services/firmware/firmware_config_cache.hpp"
#include "services/log/log.hpp"
#include "zuvi/api/hid/hid_api.hpp"
#include "zuvi/api/zuvi_device/report_codec.hpp"
#include "zuvi/runtime/worker_pool.hpp"

using zuvi::api::hid::hid_api::HidDevice;
using zuvi::api::zuvi_device::ZuviDevice;

namespace {

constexpr std::uint8_t kBootloaderReport = 0x02;

const char* flag(bool value) { return value ? "true" : "false"; }

// Device information and system information over the protocol. Runs on a
// worker: it waits for the device's answers.
ConnectionInfoService::Answer askProtocolDevice(const ZuviDevice& device, int pid) {
  if (!device.is_active_mode().get())
    return zuvi::err(QStringLiteral("the device is not attached to the protocol yet"));
  DeviceConnectionInfo info;
  info.supported = true;
  info.deviceInfo = device.get_device_info().get();
  if (const auto system = device.get_system_info().get())
    if (const auto systemPid = system->pid()) pid = *systemPid;
  logDebug("real device pid should be " + std::to_string(pid));
  info.pid = pid;
  if (info.deviceInfo) {
    info.version = info.deviceInfo->ver();
    info.modelCode = info.deviceInfo->model_code().value_or(0);
  }
  return info;
}

}  // namespace

zuvi::runtime::Task<ConnectionInfoService::Answer> HidConnectionInfoService::getDeviceConnectionInfo(
    ZuviDevice device) {
  return zuvi::runtime::spawn([device]() -> Answer {
    const HidDevice hid{device.uuid};
    const auto pid = hid.pid();
    if (!pid) return zuvi::err(QString::fromStdString(pid.error().to_string()));
    logDebug("device pid " + std::to_string(*pid));
    const bool short21 = hid.has_report_id(zuvi::api::zuvi_device::report_codec::kReportId64);
    const bool long22 = hid.has_report_id(zuvi::api::zuvi_device::report_codec::kReportId1024);
    logDebug(std::string("hasReport21: ") + flag(short21));
    logDebug(std::string("hasReport22: ") + flag(long22));
    if (short21 || long22) return askProtocolDevice(device, *pid);
    DeviceConnectionInfo info;
    info.pid = *pid;
    info.isBootloader = hid.has_report_id(kBootloaderReport);
    return info;
  });
}

zuvi::runtime::Task<ConnectionInfoService::Answer> HidConnectionInfoService::loadRemoteFirmwareInfo(
    DeviceConnectionInfo info) {
  info.remoteLoaded = true;
  return zuvi::runtime::Task<Answer>::ready(std::move(info));
}

void HidConnectionInfoService::clearFirmwareConfigCache() { FirmwareConfigCache::clear(); }
