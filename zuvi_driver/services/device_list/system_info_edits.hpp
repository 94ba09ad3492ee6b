#pragma once
// Edits of a device's system information. The record holds the device's
// clock, its profile and its USB ids side by side, and each edit reads it,
// changes its own fields and writes the whole record back. Two edits at once
// (the screen page's clock beside a profile switch) would each write back
// what the other changed: the edits of one device run one at a time, in the
// order they were asked for.
#include <functional>
#include <optional>

#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/api/zuvi_device/structures/device_info.hpp"
#include "zuvi/runtime/task.hpp"

enum class SystemInfoEdit {
  write,      // the record was changed: write it
  unchanged,  // it already holds what the edit wants
  refused,    // the record cannot take the change
};

// Reads the record as the device holds it now, lets `edit` change it and
// writes it back. Answers the record the device holds afterwards; nothing
// when it could not be read or written, or the edit refused it.
zuvi::runtime::Task<std::optional<zuvi::api::zuvi_device::structures::SystemInfo>> editSystemInfo(
    zuvi::api::zuvi_device::ZuviDevice device,
    std::function<SystemInfoEdit(zuvi::api::zuvi_device::structures::SystemInfo&)> edit);
