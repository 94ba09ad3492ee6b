#pragma once
// What a device that speaks only report 2 is, asked over that report:
// - a bootloader: its device-info reply identifies it, and its reply to the
//   check-firmware request (the command its product's stable firmware
//   description names, 1 without one) carries its model code;
// - else application firmware with a bootloader: its intact device-info
//   reply carries its version and model code;
// - else a device the program cannot talk to.
// The probe only asks: it never sends the device into its bootloader, which
// happens on the user's request alone.
//
// The device must be claimed (DeviceClaim) for the time of the probe. Every
// step that gets no answer ends in a result; only a channel that cannot be
// opened fails. UI thread only.
#include <QString>

#include "services/firmware/device_connection_info.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/result.hpp"
#include "zuvi/runtime/task.hpp"

zuvi::runtime::Task<zuvi::Result<DeviceConnectionInfo, QString>> probeReport2Device(
    zuvi::api::zuvi_device::ZuviDevice device, int productId);
