#pragma once
// What a device card shows and offers, from what the card knows of its
// device: its connection information, its option record and its USB
// identity. Widget-free, so it is tested without a window.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "services/firmware/device_connection_info.hpp"
#include "zuvi/api/zuvi_device/structures/optional_bytes.hpp"
#include "zuvi/u128.hpp"

class AppL10n;

namespace device_card {

using zuvi::api::zuvi_device::structures::OptionalBytes;

// The USB identity of the device as the HID transport reports it; read once
// per card on a worker (asking it is device input and output).
struct UsbIdentity {
  std::optional<QString> productName;
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
};

// "API List: 0x0, 0x1, 0x2": the ids in lower-case hex without leading zeros.
QString apiListLine(const std::vector<std::uint8_t>& apis);

// A locked device offers nothing but the unlock command: its API list is
// exactly [6]. Prints the API list each time a device information is looked
// at.
bool isLockedDevice(const std::optional<DeviceConnectionInfo>& info);

// The product string, or the table's "Unknown" when the device gives none.
QString productName(const std::optional<UsbIdentity>& usb, const AppL10n& texts);

// The icon of the header: a remote control above model code 4096.
bool isRemote(const std::optional<DeviceConnectionInfo>& info);

// The info text, one line per fact, each ending in a line break: model,
// firmware version, USB speed and, in developer mode, the USB ids and the
// model code. The model is the server's name for it; while the server is
// out of reach, the model code the device reports ("0x" and four hex
// digits), else "Unknown".
QString infoText(const std::optional<DeviceConnectionInfo>& info, const std::optional<OptionalBytes>& options,
                 const std::optional<UsbIdentity>& usb, bool devMode, const AppL10n& texts);

// The card's main action (its button and a tap on the card).
enum class MainAction { none, connect, unlock };
MainAction mainAction(const std::optional<DeviceConnectionInfo>& info);

// Which of the other buttons the card shows.
bool offersUpgrade(const std::optional<DeviceConnectionInfo>& info);
bool offersOldDriver(const std::optional<DeviceConnectionInfo>& info);
QString oldDriverTip(const std::optional<DeviceConnectionInfo>& info, const AppL10n& texts);

// The firmware icon at the card's top right corner and its tip.
bool showsFirmwareIcon(const std::optional<DeviceConnectionInfo>& info, bool devMode);
QString firmwareIconTip(const std::optional<DeviceConnectionInfo>& info, const AppL10n& texts);

// The upgrade opens the nightly channel when the device runs a nightly build.
bool upgradeToNightly(const std::optional<DeviceConnectionInfo>& info);

// Whether Connect first asks to switch a device that supports several USB
// polling rates and runs at the base one.
bool asksForHighSpeed(const std::optional<OptionalBytes>& options);

}  // namespace device_card
