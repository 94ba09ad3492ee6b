/*
 * Turns what is known so far of a device, much of it optional and perhaps still empty, into the
 * texts and choices its card shows. The functions keep no state between calls, so the card asks
 * again whenever it has newer values. Whether deviceInfo is present steers the buttons: with it
 * mainAction picks unlock or connect through isLockedDevice, without it offersUpgrade and
 * offersOldDriver may step in.
 */
#include "pages/welcome/device_card_model.hpp"

#include <QStringList>

#include "l10n/l10n_wrap.hpp"
#include "logic/options/device_option_args.hpp"
#include "services/firmware/firmware_version.hpp"
#include "services/log/log.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace device_card {
namespace {

constexpr int kLastKeyboardModel = 4096;

// Pads to four lower-case digits: 42 gives 002a.
QString hex4(std::uint16_t value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')); }

QString modelName(const std::optional<DeviceConnectionInfo>& info, const AppL10n& texts) {
  if (info && info->modelName) return *info->modelName;
  // The server may still name it, unless it was asked already.
  if (!info || !info->supported || info->remoteLoaded) return texts.fw_option_unknown_model();
  // Supported, and the server has neither answered nor failed: the name may still come.
  if (!info->remoteFailed) return texts.loading();
  // The server is out of reach: the model code the device reports.
  if (info->modelCode == 0) return texts.fw_option_unknown_model();
  // The cast keeps the low 16 bits; code 4097 shows as 0x1001.
  return QStringLiteral("0x") + hex4(std::uint16_t(info->modelCode));
}

QString usbSpeed(const std::optional<OptionalBytes>& options, const AppL10n& texts) {
  const auto speed = options ? options->usb_speed() : std::nullopt;
  if (!speed) return texts.unknow();
  const auto& names = DeviceOptionArgs::usbSpeed();
  const auto name = names.find(*speed);
  // A speed the table does not name shows as its plain number.
  return name == names.end() ? QString::number(*speed) : name->second;
}

}  // namespace

QString apiListLine(const std::vector<std::uint8_t>& apis) {
  QStringList ids;
  for (auto api : apis) ids << QStringLiteral("0x%1").arg(api, 0, 16);
  return QStringLiteral("API List: ") + ids.join(QStringLiteral(", "));
}

bool isLockedDevice(const std::optional<DeviceConnectionInfo>& info) {
  if (!info || !info->deviceInfo) return false;
  const auto apis = info->deviceInfo->api_list();
  if (!apis) return false;
  if (debugLogOn()) logDebug(apiListLine(*apis));
  // Locked means unlock is the one command listed. An empty or longer list is not locked, and the
  // size test must come first, since front() needs an element.
  return apis->size() == 1 && apis->front() == zuvi::api::zuvi_device::device::cmd::kUnlock;
}

QString productName(const std::optional<UsbIdentity>& usb, const AppL10n& texts) {
  return usb && usb->productName ? *usb->productName : texts.unknow();
}

bool isRemote(const std::optional<DeviceConnectionInfo>& info) {
  const auto code = info && info->deviceInfo ? info->deviceInfo->model_code() : std::nullopt;
  // The limit itself is still a keyboard: 4096 gives false, 4097 true.
  return code && *code > kLastKeyboardModel;
}

QString infoText(const std::optional<DeviceConnectionInfo>& info, const std::optional<OptionalBytes>& options,
                 const std::optional<UsbIdentity>& usb, bool devMode, const AppL10n& texts) {
  QString text;
  text += texts.model() + QStringLiteral(": ") + modelName(info, texts) + u'\n';
  const std::uint16_t version = info && info->version ? *info->version : 0;
  text += texts.firmware_ver() + QStringLiteral(": ") + firmware_version::toStrVersion(version) + u'\n';
  text += texts.usb_speed() + QStringLiteral(": ") + usbSpeed(options, texts) + u'\n';
  if (devMode) {
    // Until the USB identity is read, default ids stand in.
    const UsbIdentity ids = usb.value_or(UsbIdentity{});
    text += QStringLiteral("VID: 0x") + hex4(ids.vendorId) + QStringLiteral("\nPID: 0x") + hex4(ids.productId) +
            QStringLiteral("\nModelCode: ") + QString::number(info ? info->modelCode : 0) + u'\n';
  }
  return text;
}

MainAction mainAction(const std::optional<DeviceConnectionInfo>& info) {
  if (!info || !info->deviceInfo) return MainAction::none;
  return isLockedDevice(info) ? MainAction::unlock : MainAction::connect;
}

bool offersUpgrade(const std::optional<DeviceConnectionInfo>& info) {
  // A bootloader gets the upgrade whatever else is known; another device only when it gave no
  // deviceInfo and a firmware is present.
  return info && (info->isBootloader || (!info->deviceInfo && info->hasFirmware));
}

bool offersOldDriver(const std::optional<DeviceConnectionInfo>& info) {
  // True for empty info as well. A device without deviceInfo but with a firmware, not in its
  // bootloader, gets both this and the upgrade button.
  return !(info && info->deviceInfo) && !(info && info->isBootloader);
}

QString oldDriverTip(const std::optional<DeviceConnectionInfo>& info, const AppL10n& texts) {
  return !info || !info->supported ? texts.device_can_not_upgrade() : texts.no_avaliable_firmware();
}

bool showsFirmwareIcon(const std::optional<DeviceConnectionInfo>& info, bool devMode) {
  return devMode || (info && info->supported && info->hasNewFirmware);
}

QString firmwareIconTip(const std::optional<DeviceConnectionInfo>& info, const AppL10n& texts) {
  // Tested before hasNewFirmware, whose absence says little until the lookup ends.
  if (info && !info->remoteLoaded && !info->remoteFailed) return texts.loading();
  if (!info || !info->hasNewFirmware) {
    const std::uint16_t server = info && info->hasFirmware ? *info->hasFirmware : 0;
    return QStringLiteral("Force upgrade ") + firmware_version::toStrVersion(server);
  }
  // The branch above returned for an absent hasNewFirmware, so it can be dereferenced here.
  return texts.new_firmware_tip() + u' ' + texts.firmware_ver() + u' ' +
         firmware_version::toStrVersion(*info->hasNewFirmware);
}

bool upgradeToNightly(const std::optional<DeviceConnectionInfo>& info) {
  return firmware_version::isNightly(info && info->version ? *info->version : 0);
}

bool asksForHighSpeed(const std::optional<OptionalBytes>& options) {
  if (!options) return false;
  const auto speed = options->usb_speed();
  // An absent speed differs from speed 0: just a reported 0, with a range above 0, asks.
  // DeviceCard::connectDevice dereferences the options after a true result, so empty ones must
  // give false.
  return options->usb_speed_select_range().value_or(0) > 0 && speed && *speed == 0;
}

}  // namespace device_card
