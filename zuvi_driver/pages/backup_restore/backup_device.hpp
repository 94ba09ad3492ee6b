#pragma once
// Reading a device into a backup and writing a backup into a device.
//
// A record group is backed up under its tag; the tag is the device command
// of the group, except for texts and passwords: texts (command 0x17) are
// stored under tag 22 and passwords (command 0x16) under tag 23, as every
// backup file holds them. The selection offers groups by the command the
// device lists, so each entry is labelled with its own command's name.
//
// Both operations run on the library's threads (they never wait on the UI
// thread), one device operation after the other; their progress callbacks
// are called there too.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "pages/backup_restore/backup_data.hpp"
#include "services/ui_thread/latest_wins_writer.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/result.hpp"
#include "zuvi/runtime/task.hpp"

namespace backup_groups {

// The ids the backup selection may offer, as device commands.
const std::vector<std::uint8_t>& serializableApis();
// The tags of the record groups, in the order a backup takes them.
const std::vector<std::uint8_t>& tagOrder();
bool isGroupTag(std::uint8_t tag);
// The tag a listed device command is backed up under, or absent when that
// command has no record group.
std::optional<std::uint8_t> tagOfApi(std::uint8_t api);
// The device command whose name labels a tag (the tag itself for a tag
// outside the table).
std::uint8_t apiOfTag(std::uint8_t tag);
// Whether the records of a tag are kept per profile (keys, LEDs, analog
// keys, advanced keys): a backup holds those of the profile it was taken
// on, and a restore writes them into the profile the device is on.
bool keptPerProfile(std::uint8_t tag);

}  // namespace backup_groups

// Why a backup could not be taken.
struct BackupFailure {
  // Absent: the device information (or its API list) could not be read.
  std::optional<std::uint8_t> tag;
  // The caller stopped it.
  bool cancelled = false;
};

// What a restore wrote, per group in the order the file holds them.
struct RestoreGroupResult {
  std::uint8_t tag = 0;
  int written = 0;
  int failed = 0;  // refused, unanswered, or skipped (slot missing, unknown tag)
};
using RestoreReport = std::vector<RestoreGroupResult>;

class ZuviBakDevice {
 public:
  using ZuviDevice = zuvi::api::zuvi_device::ZuviDevice;
  // The group being worked on (its tag), and how many of the steps are done
  // of how many.
  using Progress = std::function<void(std::uint8_t tag, int done, int total)>;

  // Reads the groups of `apis` (device commands) that the device lists, in
  // table order. Every read must succeed: a read the device did not answer,
  // or a list that ended early, fails the whole backup naming its group.
  // `analogKeyInfoVer`: the legacy record version for the version-2 analog
  // records (see DeviceConfiguration::analogKeyInfoVer). Once `stop` is set
  // the backup ends after the group being read (the reads of a group cannot
  // be broken off safely) and fails as cancelled, also after the last group.
  static zuvi::runtime::Task<zuvi::Result<ZuviBak, BackupFailure>> fromDevice(
      ZuviDevice device, std::vector<std::uint8_t> apis, std::optional<std::uint16_t> analogKeyInfoVer,
      Progress progress = {}, std::shared_ptr<const std::atomic<bool>> stop = {});

  // Writes every segment in order, each record over a copy of the file's
  // bytes; a failed write does not stop the next. Nothing is saved: the
  // caller marks the device unsaved. The records the device keeps per
  // profile (keys, LEDs, analog keys, advanced keys) belong to the profile
  // `profile` was made on: once the device has left it, those still to
  // write are skipped (counted as failed) and `profile.dropped` is posted
  // to the UI thread, once.
  static zuvi::runtime::Task<RestoreReport> writeToDevice(ZuviDevice device, ZuviBak backup,
                                                          std::optional<std::uint16_t> analogKeyInfoVer,
                                                          LatestWinsWriter::PerProfile profile,
                                                          Progress progress = {});
};
