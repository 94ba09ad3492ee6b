#pragma once
// Edits of a device's system information. The record holds the device's
// clock, its profile and its USB ids side by side, and each edit reads it,
// changes its own fields and writes the whole record back. Two edits at once
// (the screen page's clock beside a profile switch) would each write back
// what the other changed: the edits of one device run one at a time, in the
// order they were asked for.
//
// The device's profile key may be pressed between an edit's read and its
// write, which would then put the profile read back: an edit that leaves the
// profile alone writes the record again with the profile the device reported
// meanwhile. (A switch asked from here is an edit of its own, in turn.)
#include <functional>
#include <memory>
#include <optional>

#include "services/device_list/profile_track.hpp"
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
    zuvi::api::zuvi_device::ZuviDevice device, std::shared_ptr<const ProfileTrack> profiles,
    std::function<SystemInfoEdit(zuvi::api::zuvi_device::structures::SystemInfo&)> edit);
