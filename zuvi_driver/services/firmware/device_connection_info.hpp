#pragma once
// What the program knows of a connected device before it opens it: its own
// answer (device information, bootloader or not) and, once looked up, what the
// firmware server offers for its model.
#include <QString>
#include <cstdint>
#include <optional>

#include "zuvi/api/zuvi_device/structures/device_info.hpp"

struct DeviceConnectionInfo {
  std::optional<zuvi::api::zuvi_device::structures::DeviceInfo> deviceInfo;
  // The device answers the configuration protocol.
  bool supported = false;
  // Version of the server's firmware for this model, and that version again
  // when it is newer than the device's.
  std::optional<std::uint16_t> hasFirmware;
  std::optional<std::uint16_t> hasNewFirmware;
  bool isBootloader = false;
  // The device's firmware version.
  std::optional<std::uint16_t> version;
  std::optional<QString> modelName;
  int modelCode = 0;  // 0 when unknown
  int pid = 0;        // USB product id
  // The firmware server's facts have been merged in.
  bool remoteLoaded = false;
  // The last lookup of the server's facts failed (the server is out of
  // reach): they are asked for again later.
  bool remoteFailed = false;
  // Gathering the device's own answer failed and this is the device list's
  // stand-in (not cached): asking again later may succeed.
  bool fallback = false;
};
