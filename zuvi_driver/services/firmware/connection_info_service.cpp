/*
 * Gathers what is known of a device in two steps: first from the device itself, then from the
 * firmware site. gather() reads which HID reports the device has and picks a route by them:
 * questions over the protocol, a probe of the bootloader, or a plain "unsupported" answer.
 * lookUpRemote() takes the result of that step and adds the model name and the server's version,
 * using the product id and model code found before. Blocking reads go to workers, while the flows
 * themselves continue on the UI thread.
 */
#include "services/firmware/connection_info_service.hpp"

#include <string>

#include "services/device_list/protocol_attach.hpp"
#include "services/firmware/device_claims.hpp"
#include "services/firmware/firmware_channels.hpp"
#include "services/firmware/firmware_config_cache.hpp"
#include "services/firmware/firmware_site.hpp"
#include "services/firmware/report2_probe.hpp"
#include "services/log/log.hpp"
#include "services/settings/app_settings.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/hid/hid_api.hpp"
#include "zuvi/api/zuvi_device/report_codec.hpp"
#include "zuvi/runtime/worker_pool.hpp"

using zuvi::api::hid::hid_api::HidDevice;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::runtime::Promise;
using zuvi::runtime::Task;
using Answer = ConnectionInfoService::Answer;

namespace {

constexpr std::uint8_t kBootloaderReport = 0x02;

const char* flag(bool value) { return value ? "true" : "false"; }

// Which of its reports a device has, and its USB product id.
struct Reports {
  int pid = 0;
  bool protocol = false;
  bool bootloader = false;
};

zuvi::Result<Reports, QString> readReports(const ZuviDevice& device) {
  const HidDevice hid{device.uuid};
  const auto pid = hid.pid();
  // Without a product id no route is tried; the caller gets the HID error.
  if (!pid) return zuvi::err(QString::fromStdString(pid.error().to_string()));
  logDebug("device pid " + std::to_string(*pid));
  const bool short21 = hid.has_report_id(zuvi::api::zuvi_device::report_codec::kReportId64);
  const bool long22 = hid.has_report_id(zuvi::api::zuvi_device::report_codec::kReportId1024);
  logDebug(std::string("hasReport21: ") + flag(short21));
  logDebug(std::string("hasReport22: ") + flag(long22));
  // Either of the two protocol reports is enough.
  return Reports{*pid, short21 || long22, hid.has_report_id(kBootloaderReport)};
}

// Device information and system information over the protocol. Runs on a
// worker: it waits for the device's answers, and for a device just plugged
// in to be attached (on a loaded machine that can take a while).
Answer askProtocolDevice(const ZuviDevice& device, int pid) {
  if (!waitUntilAttached(device))
    return zuvi::err(QStringLiteral("the device is not attached to the protocol yet"));
  DeviceConnectionInfo info;
  info.supported = true;
  info.deviceInfo = device.get_device_info().get();
  // The product id in the system information replaces the one read over HID, which stands when the
  // record or its id is missing.
  if (const auto system = device.get_system_info().get())
    if (const auto systemPid = system->pid()) pid = *systemPid;
  logDebug("real device pid should be " + std::to_string(pid));
  info.pid = pid;
  if (info.deviceInfo) {
    info.version = info.deviceInfo->ver();
    // A missing model code becomes 0, which lookUpRemote() takes as nothing to look up.
    info.modelCode = info.deviceInfo->model_code().value_or(0);
  }
  return info;
}

UiFlow gather(ZuviDevice device, Promise<Answer> answer) {
  // (Lambdas are named before a co_await: see ui_thread.hpp.)
  const auto read = [device] { return readReports(device); };
  // Run on a worker, as the HID reads would otherwise hold up the UI thread.
  const auto reports = co_await onUi(zuvi::runtime::spawn(read));
  if (!reports) {
    answer.set(zuvi::err(reports.error()));
    co_return;
  }
  // Tested before the bootloader report, so a device that has both is asked over the protocol.
  if (reports->protocol) {
    const int pid = reports->pid;
    const auto ask = [device, pid] { return askProtocolDevice(device, pid); };
    answer.set(co_await onUi(zuvi::runtime::spawn(ask)));
    co_return;
  }
  // Neither kind of report: this is an answer with the product id alone, not an error.
  if (!reports->bootloader) {
    DeviceConnectionInfo unsupported;
    unsupported.pid = reports->pid;
    answer.set(std::move(unsupported));
    co_return;
  }
  // Held until the flow ends, the probe's wait included, so that a search for a device to flash
  // cannot claim this one meanwhile.
  DeviceClaim claim = DeviceClaim::take(device.uuid);
  if (!claim) {
    answer.set(zuvi::err(QStringLiteral("the device is being upgraded")));
    co_return;
  }
  answer.set(co_await onUi(probeReport2Device(device, reports->pid)));
}

// The channel the firmware of a device is looked up on.
QString channelBaseFor(const DeviceConnectionInfo& info) {
  // In dev mode a channel setting of 1 means stable and any other value but 0 means nightly; 0
  // leaves the choice to the version below.
  if (AppSettings::devMode && AppSettings::firmwareVerChannel != 0)
    return AppSettings::firmwareVerChannel == 1 ? FirmwareChannels::firmwareStable()
                                                : FirmwareChannels::firmwareNightly();
  // An odd version looks on the nightly channel, an even or unknown one on stable: 1031 goes to
  // nightly, 1030 to stable.
  return info.version && (*info.version & 1) ? FirmwareChannels::firmwareNightly() : FirmwareChannels::firmwareStable();
}

UiFlow lookUpRemote(DeviceConnectionInfo info, Promise<Answer> answer) {
  // Set before the early answer too, so an info with nothing to look up is not tried again. A
  // failed lookup answers an error instead, and the caller's own copy stays unmarked for another
  // try.
  info.remoteLoaded = true;
  FirmwareSite* site = firmwareSite();
  if (!site || !info.supported || info.modelCode == 0 || info.pid == 0) {
    answer.set(std::move(info));
    co_return;
  }
  const auto config = co_await onUi(site->firmwareConfig(info.pid, channelBaseFor(info)));
  if (!config) {
    answer.set(zuvi::err(QStringLiteral("the firmware description of product %1 could not be had").arg(info.pid)));
    co_return;
  }
  // A model without a row is still answered, just without the firmware fields.
  if (const auto row = config->findData(info.modelCode)) {
    const auto server = std::uint16_t(row->version.value_or(0));
    info.modelName = row->model.value_or(QStringLiteral("Unknown"));
    info.hasFirmware = server;
    // Only a strictly newer server version counts: a device on 1030 is offered 1032, while one on
    // 1032, or with no known version, is offered nothing.
    info.hasNewFirmware = info.version && *info.version < server ? std::optional(server) : std::nullopt;
  }
  answer.set(std::move(info));
}

}  // namespace

Task<Answer> HidConnectionInfoService::getDeviceConnectionInfo(ZuviDevice device) {
  Promise<Answer> answer;
  auto task = answer.task();
  gather(device, answer);
  return task;
}

Task<Answer> HidConnectionInfoService::loadRemoteFirmwareInfo(DeviceConnectionInfo info) {
  // Already looked up: answered at once, without asking the site.
  if (info.remoteLoaded) return Task<Answer>::ready(std::move(info));
  Promise<Answer> answer;
  auto task = answer.task();
  lookUpRemote(std::move(info), answer);
  return task;
}

void HidConnectionInfoService::clearFirmwareConfigCache() { FirmwareConfigCache::clear(); }
