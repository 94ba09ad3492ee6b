/*
 * Opens a channel to the device, asks it first as a bootloader and then, if that gave no model
 * code, as application firmware. The command for the bootloader's model code comes from the
 * firmware site, so a probe may wait for a description before it goes on. What was learned is
 * gathered in one info record, handed over once the channel is disposed.
 */
#include "services/firmware/report2_probe.hpp"

#include <memory>

#include "services/firmware/firmware_channels.hpp"
#include "services/firmware/firmware_site.hpp"
#include "services/log/log.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/bootloader/bootloader_probe.hpp"
#include "zuvi/api/bootloader/hid_passive_rw.hpp"

using zuvi::api::bootloader::HidPassiveRW;
using zuvi::runtime::Promise;
using zuvi::runtime::Task;
using Answer = zuvi::Result<DeviceConnectionInfo, QString>;

namespace {

constexpr std::uint8_t kDefaultCheckFirmware = 1;

void logProbe(const std::string& line) { logDebug(line); }

// The check-firmware command of the product's stable description.
UiFlow checkFirmwareCommand(int productId, Promise<std::uint8_t> answer) {
  FirmwareSite* site = firmwareSite();
  // With no site installed the default command is used at once.
  if (!site) {
    answer.set(kDefaultCheckFirmware);
    co_return;
  }
  const auto config = co_await onUi(site->firmwareConfig(productId, FirmwareChannels::firmwareStable()));
  const auto code = config && config->cmd ? config->cmd->CHECK_FW : std::nullopt;
  // The description, its command table or the code may each be missing. A code outside 0 to 255
  // also gives the default: cast directly, 256 would become command 0.
  answer.set(code && *code >= 0 && *code <= 0xFF ? std::uint8_t(*code) : kDefaultCheckFirmware);
}

Task<std::uint8_t> checkFirmwareCommand(int productId) {
  Promise<std::uint8_t> answer;
  auto task = answer.task();
  checkFirmwareCommand(productId, answer);
  return task;
}

UiFlow probe(zuvi::api::zuvi_device::ZuviDevice device, int productId, Promise<Answer> answer) {
  auto created = co_await onUi(HidPassiveRW::create(zuvi::api::hid::hid_api::HidDevice{device.uuid}));
  if (!created) {
    answer.set(zuvi::err(QString::fromStdString(created.error().to_string())));
    co_return;
  }
  const std::shared_ptr<HidPassiveRW> channel = *created;
  DeviceConnectionInfo info;
  info.pid = productId;
  const zuvi::api::bootloader::ProbeLog say = logProbe;
  if (co_await onUi(zuvi::api::bootloader::identifies_as_bootloader(channel, say))) {
    const std::uint8_t command = co_await onUi(checkFirmwareCommand(productId));
    // The flags are set only once the model code is read. A device that identifies as a bootloader
    // but gives no code is therefore still asked for its application identity below.
    if (const auto model = co_await onUi(zuvi::api::bootloader::bootloader_model_code(channel, command, say))) {
      info.supported = true;
      info.isBootloader = true;
      info.modelCode = *model;
    }
  }
  if (!info.isBootloader) {
    logDebug("getVerModelIdO2");
    if (const auto identity = co_await onUi(zuvi::api::bootloader::application_identity(channel, say))) {
      info.supported = true;
      info.version = identity->version;
      info.modelCode = identity->model_code;
    }
  }
  // Disposed before the answer is set, so whoever waits for the result finds the probe's channel
  // already given up.
  channel->dispose();
  answer.set(std::move(info));
}

}  // namespace

Task<Answer> probeReport2Device(zuvi::api::zuvi_device::ZuviDevice device, int productId) {
  Promise<Answer> answer;
  auto task = answer.task();
  probe(device, productId, answer);
  return task;
}
