/*
 * Derives a device's connection facts from its HID product id and report ids inside a spawned
 * task, while the remote step finishes at once.
 */
#include "utilitys/firmware/connection_info_service.hpp"

#include "zuvi/api/hid/hid_api.hpp"
#include "zuvi/runtime/worker_pool.hpp"

using zuvi::api::hid::hid_api::HidDevice;

zuvi::runtime::Task<ConnectionInfoService::Answer> HidConnectionInfoService::getDeviceConnectionInfo(
    zuvi::api::zuvi_device::ZuviDevice device) {
  // Only the uuid is captured, so the task does not depend on the `device` parameter's lifetime.
  return zuvi::runtime::spawn([uuid = device.uuid]() -> Answer {
    const HidDevice hid{uuid};
    const auto pid = hid.pid();
    if (!pid) return zuvi::err(QString::fromStdString(pid.error().to_string()));
    DeviceConnectionInfo info;
    info.pid = *pid;
    info.supported = hid.has_report_id(0x21) || hid.has_report_id(0x22);
    // Protocol reports win: a device with both 0x21 and 0x02 is not in its bootloader.
    info.isBootloader = !info.supported && hid.has_report_id(0x02);
    return info;
  });
}

zuvi::runtime::Task<ConnectionInfoService::Answer> HidConnectionInfoService::loadRemoteFirmwareInfo(
    DeviceConnectionInfo info) {
  info.remoteLoaded = true;
  return zuvi::runtime::Task<Answer>::ready(std::move(info));
}
