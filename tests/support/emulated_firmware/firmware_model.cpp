/*
 * Models the state behind a keyboard's commands: record tables, profiles, password lock, key
 * travel and calibration. Requests arrive in handle through the handlers that install registers,
 * and tests play the user with calls such as press_key and switch_profile. Host writes change
 * working_, a save copies it to stored_, and restart rebuilds the tables from stored_ or, where a
 * table is not persistent, from factory_. The selected profile decides which table a command
 * reaches, so the system information must be in place before a lookup. Entry points take mutex_,
 * and the helpers they call expect it to be held.
 */
#include "support/emulated_firmware/firmware_model.hpp"

#include <algorithm>
#include <stdexcept>

#include "support/emulated_firmware/screen_drawing.hpp"

namespace zuvi::testing {

namespace {

// The firmware's system command words.
constexpr std::uint16_t kGuard = 0xA55A;
constexpr std::uint8_t kActionReboot = 0x01;
constexpr std::uint8_t kActionRecovery = 0x02;
constexpr std::uint8_t kActionBootloader = 0x03;

// As a record index this addresses every key of an analog table; as the recorded key it means
// none.
constexpr std::uint8_t kAllKeys = 255;
constexpr std::size_t kDeviceInfoHead = 12;
constexpr std::size_t kKeyFnAt = 9;
constexpr std::size_t kProfileAt = 5;
constexpr std::size_t kClockAt = 6;
constexpr std::size_t kClockBytes = 6;
// The USB vendor and product ids the device takes at its next connection.
constexpr std::size_t kUsbIdsAt = 12;
constexpr std::size_t kUsbIdsBytes = 4;
constexpr std::size_t kClockSecondsAt = 8;
// The LCD's width and height in the system information; the LCD time-out in
// the options.
constexpr std::size_t kLcdWidthAt = 0;
constexpr std::size_t kLcdHeightAt = 2;
constexpr std::size_t kLcdTimeoutAt = 10;
// The boot-up layer shows while the clock reads fewer seconds than this.
constexpr std::uint32_t kBootScreenSeconds = 5;
constexpr std::uint8_t kBroadcastFnLayer = 0x03;
constexpr std::uint8_t kBroadcastProfile = 0x05;
constexpr std::size_t kMinPassword = 4;
constexpr std::size_t kMaxPassword = 32;
// The lock payload that removes the password.
const Bytes kClearLock{1, 0, 0, 0, 0};

constexpr std::uint8_t kUtf8 = 4;

FirmwareReply refuse(std::uint8_t code) { return FirmwareReply{code, {}}; }
FirmwareReply done(Bytes payload = {}) { return FirmwareReply{status::kDone, std::move(payload)}; }

// The length check of a fixed-size record write.
std::optional<FirmwareReply> wrong_length(std::size_t got, std::size_t expected) {
  // No value means the length fits, so a caller can return the refusal straight from its if.
  if (got < expected) return refuse(status::kTooShort);
  if (got > expected) return refuse(status::kTooLong);
  return std::nullopt;
}

// The caller must make sure that at + 1 lies inside bytes. The bytes 5A A5 read as 0xA55A.
std::uint16_t word_at(const Bytes& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// A password up to its terminator.
Bytes password_of(const Bytes& content) {
  // Without a zero byte the whole content is the password.
  return Bytes(content.begin(), std::find(content.begin(), content.end(), 0));
}

// A UTF-8 text is answered with status 0; the other encodings are the status.
std::uint8_t reply_status(const RecordTable& table, std::uint8_t index) {
  if (!table.texts()) return status::kDone;
  std::uint8_t encoding = table.encodings.at(index);
  return encoding == kUtf8 ? status::kDone : encoding;
}

bool is_analog(std::uint8_t cmd) { return cmd == fw_cmd::kAnalogV1 || cmd == fw_cmd::kAnalogV2; }

// Where an analog record keeps its calibration: version 2 a u16 at byte 6
// (0 not calibrated, 0xFFFF calibrating, else the result), version 1 the
// byte at 1 (0xFF calibrating).
constexpr std::size_t kV2CalibrationAt = 6;
constexpr std::size_t kV1CalibrationAt = 1;
constexpr std::uint16_t kV2Calibrating = 0xFFFF;
constexpr std::uint8_t kV1Calibrating = 0xFF;
constexpr std::size_t kV2TriggerAt = 12;
constexpr std::size_t kV2ReleaseAt = 14;
constexpr std::size_t kV2RtModeAt = 9;
constexpr std::size_t kV2RtTopAt = 16;
constexpr std::size_t kV2RtAreaAt = 18;
constexpr std::size_t kV2ZeroPosAt = 4;
constexpr std::size_t kV1TriggerAt = 2;
constexpr std::size_t kV1ReleaseAt = 3;
// Version-1 firmware from 120 on codes its level bytes; older ones count
// 50 µm steps.
constexpr std::uint16_t kCodedLevelsFrom = 120;

// A payload too short to reach the marker counts as an ordinary write, which the length check in
// store then refuses.
bool writes_calibration_marker(std::uint8_t cmd, const Bytes& payload) {
  if (cmd == fw_cmd::kAnalogV2)
    return payload.size() > kV2CalibrationAt + 1 && word_at(payload, kV2CalibrationAt) == kV2Calibrating;
  return payload.size() > kV1CalibrationAt && payload[kV1CalibrationAt] == kV1Calibrating;
}

// Level samples: travel in bits 0-11, the RT-match band in bit 13, the key
// state in bits 14-15 (0 released, 1 triggered, 2 RT triggered, 3 RT
// released).
constexpr std::uint8_t kBroadcastLevels = 0xE1;
constexpr std::size_t kSamplesPerBatch = 16;
constexpr std::uint16_t kBandBit = 1 << 13;

}  // namespace

FirmwareModel::FirmwareModel(DeviceProfile profile)
    : profile_(std::move(profile)), factory_(factory_configuration(profile_)) {
  // The factory configuration carries no password, so the profile's own is added to the working
  // copy only. stored_ has to be filled before restart, which reads the tables, the password and
  // the lock from it. The counter is cleared afterwards so that construction does not count as a
  // restart.
  working_ = factory_;
  working_.password = Bytes(profile_.password.begin(), profile_.password.end());
  stored_ = working_;
  restart();
  restarts_ = 0;
}

void FirmwareModel::install(EmulatedFirmware& firmware) {
  {
    std::lock_guard lock(mutex_);
    firmware_ = &firmware;
  }
  // Commands outside the list get no handler, and EmulatedFirmware answers them with
  // kUnknownCommand. The handlers capture this, so the model must live as long as requests can
  // arrive.
  for (std::uint8_t cmd : profile_.api_list)
    firmware.on(cmd, [this](const FirmwareRequest& request) { return handle(request); });
}

FirmwareModel::Configuration FirmwareModel::factory_configuration(const DeviceProfile& profile) {
  Configuration configuration;
  configuration.tables = profile.tables;
  // The upper half of byte 5 is the number of profiles and the lower half the selected one: 0x31
  // means three profiles with profile 1 selected. A count of zero or a short record still gives
  // one profile.
  const std::size_t count =
      profile.system_info.size() > kProfileAt ? std::max(1, profile.system_info[kProfileAt] >> 4) : 1;
  configuration.profiles.resize(count);
  // A command of other_profiles belongs to the profiles: its table moves from
  // the shared ones to profile 0, and every other profile takes its own or a
  // copy of profile 0's.
  for (const auto& own : profile.other_profiles)
    for (const auto& entry : own) {
      auto shared = configuration.tables.find(entry.first);
      // A command named by several profiles is moved once; later passes no longer find it among
      // the shared tables.
      if (shared == configuration.tables.end()) continue;
      // The copy has to come before the erase, which ends the iterator.
      configuration.profiles[0].insert(*shared);
      configuration.tables.erase(shared);
    }
  for (std::size_t p = 1; p < count; ++p)
    for (const auto& [cmd, first] : configuration.profiles[0]) {
      // other_profiles starts with profile 1, hence p - 1.
      const bool given = p <= profile.other_profiles.size() && profile.other_profiles[p - 1].count(cmd) > 0;
      configuration.profiles[p][cmd] = given ? profile.other_profiles[p - 1].at(cmd) : first;
    }
  return configuration;
}

std::uint8_t FirmwareModel::profile_count() const {
  // factory_ is only read after construction, so the count stays the same whatever the host
  // writes.
  return static_cast<std::uint8_t>(factory_.profiles.size());
}

std::uint8_t FirmwareModel::selection() const {
  return system_info_.size() > kProfileAt ? system_info_[kProfileAt] & 0x0F : 0;
}

// Looks in the selected profile first and then among the shared tables; nullptr means the command
// has no records. The pointer leads into the configuration itself, so a write through it takes
// effect in place.
RecordTable* FirmwareModel::table_of(Configuration& configuration, std::uint8_t cmd) const {
  auto& own = configuration.profiles.at(selection());
  if (auto it = own.find(cmd); it != own.end()) return &it->second;
  auto it = configuration.tables.find(cmd);
  return it == configuration.tables.end() ? nullptr : &it->second;
}

const RecordTable& FirmwareModel::table_at(const Configuration& configuration, std::uint8_t cmd) const {
  return table_in(configuration, selection(), cmd);
}

// Unlike table_of, this throws std::out_of_range for a profile or command the configuration does
// not have.
const RecordTable& FirmwareModel::table_in(const Configuration& configuration, std::uint8_t profile,
                                           std::uint8_t cmd) const {
  const auto& own = configuration.profiles.at(profile);
  if (auto it = own.find(cmd); it != own.end()) return it->second;
  return configuration.tables.at(cmd);
}

std::optional<FirmwareReply> FirmwareModel::handle(const FirmwareRequest& request) {
  std::lock_guard lock(mutex_);
  if (in_bootloader_) return std::nullopt;  // the bootloader does not speak this protocol
  // Only reads, which carry no payload, are silenced; writes to the same records are still
  // answered.
  if (auto silent = silenced_reads_.find(request.cmd);
      silent != silenced_reads_.end() && request.payload.empty() && request.index >= silent->second)
    return std::nullopt;
  // Each refused write uses up one of the count, and at zero the entry goes, so the next write is
  // handled normally. This comes before the dispatch, so it also covers commands without a table,
  // such as a save.
  if (auto refused = refused_writes_.find(request.cmd); refused != refused_writes_.end() && !request.payload.empty()) {
    if (--refused->second == 0) refused_writes_.erase(refused);
    return refuse(status::kReadOnly);
  }
  // A locked device answers device information, so the host can see that it is locked, and the
  // unlock command; the others look unknown.
  if (locked_ && request.cmd != fw_cmd::kDeviceInfo && request.cmd != fw_cmd::kUnlock)
    return refuse(status::kUnknownCommand);
  switch (request.cmd) {
    case fw_cmd::kDeviceInfo: return device_info(request);
    case fw_cmd::kSystemInfo: return system_info(request);
    case fw_cmd::kLock: return set_lock(request);
    case fw_cmd::kUnlock: return try_unlock(request);
    case fw_cmd::kSave: return save(request);
    case fw_cmd::kSystem: return system_command(request);
    case fw_cmd::kHall: return hall(request);
    case fw_cmd::kKeyStatus: return key_status(request);
    default: return table_record(request);
  }
}

// Twelve head bytes, with the function layer at byte 9, are followed by the command list. While
// locked the list holds the unlock command alone.
Bytes FirmwareModel::device_info_record() const {
  Layout record;
  record.u16(profile_.model_code).u16(profile_.firmware_version)
      .u8(0).u8(0).u8(1).u8(0).u8(profile_.battery).u8(fn_layer_).u8(12).u8(3);
  record.raw(locked_ ? Bytes{fw_cmd::kUnlock} : Bytes(profile_.api_list.begin(), profile_.api_list.end()));
  return record.done();
}

// Of a written device information only the function layer is taken.
std::optional<FirmwareReply> FirmwareModel::device_info(const FirmwareRequest& request) {
  // On a locked device a write changes nothing and is answered like a read.
  if (!request.payload.empty() && !locked_) {
    if (request.payload.size() < kDeviceInfoHead) return refuse(status::kTooShort);
    std::uint8_t layer = request.payload[kKeyFnAt];
    if (layer >= profile_.fn_layers) return refuse(status::kMismatch);
    // A broadcast goes out only for a real change, so writing the record back unchanged stays
    // quiet.
    if (layer != fn_layer_) {
      fn_layer_ = layer;
      broadcast_fn_layer();
    }
  }
  return done(device_info_record());
}

// Of a written system information the profile selection, the clock and the
// USB ids (for the next connection) are taken.
std::optional<FirmwareReply> FirmwareModel::system_info(const FirmwareRequest& request) {
  if (!request.payload.empty()) {
    if (auto bad = wrong_length(request.payload.size(), system_info_.size())) return bad;
    // The number of profiles comes from the device's own record, not from the request. With three
    // profiles, a written 0xF1 is stored as 0x31, while 0x33 is refused because profile 3 does not
    // exist.
    const std::uint8_t profiles = system_info_[kProfileAt] >> 4;
    const std::uint8_t selected = request.payload[kProfileAt] & 0x0F;
    if (selected >= profiles) return refuse(status::kMismatch);
    system_info_[kProfileAt] = static_cast<std::uint8_t>((profiles << 4) | selected);
    std::copy_n(request.payload.begin() + kClockAt, kClockBytes, system_info_.begin() + kClockAt);
    // A system information shorter than 16 bytes has no USB ids to take.
    if (system_info_.size() >= kUsbIdsAt + kUsbIdsBytes)
      std::copy_n(request.payload.begin() + kUsbIdsAt, kUsbIdsBytes, system_info_.begin() + kUsbIdsAt);
  }
  return done(system_info_);
}

std::optional<FirmwareReply> FirmwareModel::set_lock(const FirmwareRequest& request) {
  // Lock and unlock requests must carry the UTF-8 encoding code as their status.
  if (request.status != kUtf8) return refuse(status::kMismatch);
  // This has to be tested before the password is parsed: up to its first zero the payload is a
  // single byte, which would be refused as too short.
  if (request.payload == kClearLock) {
    working_.password.clear();
    return done();
  }
  Bytes password = password_of(request.payload);
  if (password.size() < kMinPassword || password.size() > kMaxPassword) return refuse(status::kMismatch);
  // Only the working password changes. The device asks for it after a save and a restart; without
  // the save, restart brings the old one back.
  working_.password = std::move(password);
  return done();
}

std::optional<FirmwareReply> FirmwareModel::try_unlock(const FirmwareRequest& request) {
  if (!locked_) return done();
  // The stored password is compared because it is the one that locked the device at restart. The
  // unlock lasts until the next restart.
  if (request.status != kUtf8 || password_of(request.payload) != stored_.password)
    return refuse(status::kMismatch);
  locked_ = false;
  return done();
}

std::optional<FirmwareReply> FirmwareModel::save(const FirmwareRequest& request) {
  if (auto bad = wrong_length(request.payload.size(), 2)) return bad;
  // The guard word travels low byte first, as 5A A5.
  if (word_at(request.payload, 0) != kGuard) return refuse(status::kMismatch);
  stored_ = working_;
  return done();
}

std::optional<FirmwareReply> FirmwareModel::system_command(const FirmwareRequest& request) {
  if (auto bad = wrong_length(request.payload.size(), 4)) return bad;
  const std::uint8_t action = request.payload[2];
  // Byte 3 must be the complement of the action, so a reboot is sent as 5A A5 01 FE.
  if (word_at(request.payload, 0) != kGuard || request.payload[3] != static_cast<std::uint8_t>(~action))
    return refuse(status::kMismatch);
  switch (action) {
    case kActionReboot: restart(); break;
    case kActionRecovery:
      // stored_ has to be replaced before restart, which would otherwise load the old records and
      // password again.
      working_ = factory_;
      working_.password.clear();
      stored_ = working_;
      ++factory_resets_;
      restart();
      break;
    case kActionBootloader:
      // From the next request on the device is silent. This command itself can still be answered,
      // since handle checks the flag only on entry.
      in_bootloader_ = true;
      // The hook runs with mutex_ held, so it must not call the model's locking methods.
      if (on_enter_bootloader_) on_enter_bootloader_();
      break;
    default: return refuse(status::kMismatch);
  }
  // The action has already been carried out, so a silent device may still have restarted or been
  // reset.
  if (!answer_system_commands_) return std::nullopt;
  return done();
}

// Index 0: one byte per key in 0.05 mm steps; index 1: one u16 per key in
// micrometres, every key in order. A key byte in the payload names the key
// whose travel the device records into its level ring from now on (255:
// none).
std::optional<FirmwareReply> FirmwareModel::hall(const FirmwareRequest& request) {
  if (request.index > 1 || request.payload.size() > 1) return refuse(status::kIndexMissing);
  if (request.payload.size() == 1) {
    const std::uint8_t key = request.payload[0];
    if (key != kAllKeys && key >= travel_um_.size()) return refuse(status::kIndexMissing);
    // A newly chosen key starts untriggered; otherwise the former key's state would carry over
    // while its travel lies between the release and trigger levels.
    if (key != recorded_key_) recorded_triggered_ = false;
    recorded_key_ = key;
  }
  Layout reply;
  for (std::size_t key = 0; key < travel_um_.size(); ++key) {
    // The byte form saturates: 1230 µm gives 24, and from 12750 µm on it stays at 255.
    if (request.index == 0) reply.u8(static_cast<std::uint8_t>(std::min(travel_um_[key] / 50, 255)));
    else reply.u16(travel_um_[key]);
  }
  return done(reply.done());
}

// Reads give the pressed keys, one bit per key; the test page may write the
// bitmap to mark keys.
std::optional<FirmwareReply> FirmwareModel::key_status(const FirmwareRequest& request) {
  if (request.payload.size() > key_bitmap_.size()) return refuse(status::kTooLong);
  if (!request.payload.empty()) {
    key_status_writes_.push_back(request.payload);
    // A shorter bitmap is allowed and leaves the remaining keys unmarked. Later key presses go on
    // changing single bits of it.
    std::fill(key_bitmap_.begin(), key_bitmap_.end(), 0);
    std::copy(request.payload.begin(), request.payload.end(), key_bitmap_.begin());
  }
  return done(key_bitmap_);
}

std::optional<FirmwareReply> FirmwareModel::table_record(const FirmwareRequest& request) {
  RecordTable* found = table_of(working_, request.cmd);
  if (!found) return refuse(status::kUnknownCommand);
  RecordTable& table = *found;
  const bool read = request.payload.empty();
  // Index 255 with data writes one record to every key of an analog table. Reads, and writes to
  // other tables, fall through to the normal index check.
  if (!read && request.index == kAllKeys && is_analog(request.cmd)) {
    if (writes_calibration_marker(request.cmd, request.payload)) {
      // Calibrates every key; their settings stay.
      for (std::size_t key = 0; key < table.records.size(); ++key) {
        start_calibration(table, static_cast<std::uint8_t>(key), request.cmd);
        log_profile_write(request.cmd, static_cast<std::uint8_t>(key));
      }
      // The reply carries the first key's record, marker included, in place of all of them.
      return done(table.records.empty() ? Bytes{} : table.records.front());
    }
    // The host's values end the calibration of every key of the profile.
    std::erase_if(calibration_depth_, [&](const auto& entry) { return entry.first.first == selection(); });
    // This refusal stands if the table has no records and the loop never runs.
    FirmwareReply reply = refuse(status::kIndexMissing);
    for (std::size_t key = 0; key < table.records.size(); ++key) {
      reply = store(table, static_cast<std::uint8_t>(key), request);
      // The first refusal ends the loop and becomes the reply; otherwise the reply is the last
      // key's.
      if (reply.status != status::kDone) break;
      log_profile_write(request.cmd, static_cast<std::uint8_t>(key));
    }
    return reply;
  }
  if (request.index >= table.records.size()) return refuse(status::kIndexMissing);
  if (read) return FirmwareReply{reply_status(table, request.index), table.records[request.index]};
  // Counts every write to an existing record, including one refused below. Writes to all keys at
  // once are not counted here.
  ++record_writes_[{request.cmd, request.index}];
  if (is_analog(request.cmd) && writes_calibration_marker(request.cmd, request.payload)) {
    // The payload replaces the whole record here without going through store, so its length is
    // checked first.
    if (auto bad = wrong_length(request.payload.size(), table.records[request.index].size())) return *bad;
    table.records[request.index] = request.payload;
    start_calibration(table, request.index, request.cmd);
    log_profile_write(request.cmd, request.index);
    return done(table.records[request.index]);
  }
  // Values from the host end a running calibration; otherwise the next release of the key would
  // overwrite the result field just written.
  if (is_analog(request.cmd)) end_calibration(request.index);
  FirmwareReply reply = store(table, request.index, request);
  if (reply.status == status::kDone) log_profile_write(request.cmd, request.index);
  return reply;
}

void FirmwareModel::log_profile_write(std::uint8_t cmd, std::uint8_t index, bool by_device) {
  const std::uint8_t profile = selection();
  const auto& own = working_.profiles.at(profile);
  const auto table = own.find(cmd);
  // Commands shared by all profiles are not logged.
  if (table == own.end()) return;
  // The entry copies the record as it stands after the write, so this has to be called once the
  // change is made.
  profile_writes_.push_back({profile, cmd, index, table->second.records.at(index), by_device});
}

void FirmwareModel::end_calibration(std::uint8_t index) { calibration_depth_.erase({selection(), index}); }

void FirmwareModel::start_calibration(RecordTable& table, std::uint8_t index, std::uint8_t cmd) {
  Bytes& record = table.records.at(index);
  if (cmd == fw_cmd::kAnalogV2) {
    record[kV2CalibrationAt] = record[kV2CalibrationAt + 1] = 0xFF;
  } else {
    record[kV1CalibrationAt] = kV1Calibrating;
  }
  // A key already being calibrated keeps the depth it has reached.
  calibration_depth_.try_emplace({selection(), index}, 0);
}

// The result is the sensor's reading at the deepest point: the rest reading
// and half a step per micrometre (version 1 keeps a byte of it).
void FirmwareModel::finish_calibration(std::uint8_t key) {
  std::uint8_t cmd = 0;
  RecordTable* table = analog_table(&cmd);
  const auto found = calibration_depth_.find({selection(), key});
  // Nothing happens for a key that is not being calibrated in the selected profile.
  if (!table || found == calibration_depth_.end() || key >= table->records.size()) return;
  Bytes& record = table->records[key];
  if (cmd == fw_cmd::kAnalogV2) {
    // The cap keeps a result from reading as the calibrating marker 0xFFFF. A rest reading of 2000
    // and a deepest travel of 3400 µm give 2000 + 1700 = 3700.
    const auto result = static_cast<std::uint16_t>(
        std::min(word_at(record, kV2ZeroPosAt) + found->second / 2, 0x7FFE));
    record[kV2CalibrationAt] = static_cast<std::uint8_t>(result);
    record[kV2CalibrationAt + 1] = static_cast<std::uint8_t>(result >> 8);
  } else {
    // The clamp keeps the byte clear of the marker 0xFF. A deepest travel of 3400 µm gives 170.
    record[kV1CalibrationAt] = static_cast<std::uint8_t>(std::clamp(found->second / 20, 1, 254));
  }
  calibration_depth_.erase(found);
  log_profile_write(cmd, key, /*by_device=*/true);
}

// Version 2 is preferred. A table counts only if its command is also in the command list; cmd may
// be null when the caller does not need to know which version was found.
RecordTable* FirmwareModel::analog_table(std::uint8_t* cmd) {
  for (std::uint8_t candidate : {fw_cmd::kAnalogV2, fw_cmd::kAnalogV1}) {
    if (std::find(profile_.api_list.begin(), profile_.api_list.end(), candidate) == profile_.api_list.end()) continue;
    if (RecordTable* table = table_of(working_, candidate)) {
      if (cmd) *cmd = candidate;
      return table;
    }
  }
  return nullptr;
}

// The key state follows the recorded key's trigger and release levels; with
// rapid trigger on, its states are the RT ones, and in RT range mode the
// travel between the bounds is the band.
std::uint16_t FirmwareModel::level_sample(std::uint16_t travel_um) {
  std::uint8_t cmd = 0;
  RecordTable* table = analog_table(&cmd);
  // These values hold when no key is recorded or it has no analog record: the trigger lies beyond
  // ordinary travel, so the key reads as released.
  std::uint16_t trigger = 0xFFFF, release = 0, top = 0, area = 0;
  std::uint8_t rt_mode = 0;
  if (table && recorded_key_ < table->records.size()) {
    const Bytes& record = table->records[recorded_key_];
    if (cmd == fw_cmd::kAnalogV2) {
      trigger = word_at(record, kV2TriggerAt);
      release = word_at(record, kV2ReleaseAt);
      rt_mode = record[kV2RtModeAt];
      top = word_at(record, kV2RtTopAt);
      area = word_at(record, kV2RtAreaAt);
    } else {
      const auto level = [&](std::uint8_t stored) {
        if (profile_.firmware_version < kCodedLevelsFrom) return static_cast<std::uint16_t>(stored * 50);
        return static_cast<std::uint16_t>(stored <= 100 ? stored : 2 * stored - 100);
      };
      trigger = level(record[kV1TriggerAt]);
      release = level(record[kV1ReleaseAt]);
    }
  }
  // Between the two levels the former state stays, so samples must be made in the order of the
  // movement. With trigger 1500 and release 1200, a travel of 1300 counts as triggered on the way
  // up but not on the way down.
  if (travel_um >= trigger) recorded_triggered_ = true;
  else if (travel_um <= release) recorded_triggered_ = false;
  std::uint16_t state = recorded_triggered_ ? 1 : 0;
  if (rt_mode != 0) state = recorded_triggered_ ? 2 : (travel_um > 0 ? 3 : 0);
  // Travel is capped at 4095 so that it cannot spill into the flag bits. A triggered key at 1500
  // µm without rapid trigger gives 0x05DC | 0x4000 = 0x45DC.
  std::uint16_t sample = static_cast<std::uint16_t>(std::min<int>(travel_um, 0xFFF) | (state << 14));
  if (rt_mode == 1 && travel_um >= top && travel_um <= area) sample |= kBandBit;
  return sample;
}

void FirmwareModel::broadcast_levels(std::uint16_t from_um, std::uint16_t to_um) {
  Layout item;
  // The length byte is 33: sixteen samples of two bytes, plus one.
  item.u8(kBroadcastLevels).u8(2 * kSamplesPerBatch + 1);
  for (std::size_t i = 1; i <= kSamplesPerBatch; ++i) {
    // Spreads the samples evenly, leaving out the start and ending exactly at the target: 0 to
    // 1600 µm gives 100, 200 and so on up to 1600. The signed arithmetic also serves a release,
    // where the difference is negative.
    const int travel = from_um + (to_um - from_um) * static_cast<int>(i) / static_cast<int>(kSamplesPerBatch);
    item.u16(level_sample(static_cast<std::uint16_t>(travel)));
  }
  firmware_->broadcast(item.done(), profile_.hispeed ? 0x22 : 0x21);
}

FirmwareReply FirmwareModel::store(RecordTable& table, std::uint8_t index, const FirmwareRequest& request) {
  if (!table.writable) return refuse(status::kReadOnly);
  Bytes& record = table.records[index];
  // A text may be shorter than its record and is padded with zeros, which also clears the rest of
  // a longer old text. Other records must match in length exactly.
  if (table.texts()) {
    // Some tables take the encoding from the request's status; the others keep the one they have,
    // whatever the request says.
    const std::uint8_t encoding = table.encoding_in_request ? request.status : table.encodings[index];
    if (encoding != 2 && encoding != 3 && encoding != kUtf8) return refuse(status::kMismatch);
    if (request.payload.size() > record.size()) return refuse(status::kTooLong);
    std::fill(record.begin(), record.end(), 0);
    std::copy(request.payload.begin(), request.payload.end(), record.begin());
    table.encodings[index] = encoding;
  } else {
    if (auto bad = wrong_length(request.payload.size(), record.size())) return *bad;
    record = request.payload;
  }
  // The reply returns the record as stored, so a short text comes back padded to its full length.
  return FirmwareReply{reply_status(table, index), record};
}

void FirmwareModel::restart() {
  // Persistent tables return to the last save and the others to the factory state, so unsaved
  // changes are lost either way. The lookups rely on all three configurations holding the same
  // commands and profiles.
  for (auto& [cmd, table] : working_.tables)
    table = table.persistent ? stored_.tables.at(cmd) : factory_.tables.at(cmd);
  for (std::size_t p = 0; p < working_.profiles.size(); ++p)
    for (auto& [cmd, table] : working_.profiles[p])
      table = table.persistent ? stored_.profiles[p].at(cmd) : factory_.profiles[p].at(cmd);
  working_.password = stored_.password;
  // This also resets the clock, the USB ids and the selected profile to those of the device
  // profile.
  system_info_ = profile_.system_info;
  travel_um_.assign(profile_.key_count, 0);
  recorded_key_ = kAllKeys;
  recorded_triggered_ = false;
  calibration_depth_.clear();
  // One bit per key, rounded up to whole bytes: 87 keys need 11.
  key_bitmap_.assign((profile_.key_count + 7) / 8, 0);
  fn_layer_ = 0;
  locked_ = !stored_.password.empty();
  ++restarts_;
}

void FirmwareModel::broadcast_fn_layer() {
  // Before install there is nobody to tell, so the change stays silent.
  if (firmware_) firmware_->broadcast({kBroadcastFnLayer, fn_layer_}, profile_.hispeed ? 0x22 : 0x21);
}

Bytes FirmwareModel::record(std::uint8_t cmd, std::uint8_t index) const {
  std::lock_guard lock(mutex_);
  return table_at(working_, cmd).records.at(index);
}

std::map<std::pair<std::uint8_t, std::uint8_t>, Bytes> FirmwareModel::records() const {
  std::lock_guard lock(mutex_);
  std::map<std::pair<std::uint8_t, std::uint8_t>, Bytes> all;
  const auto add = [&](std::uint8_t cmd, const RecordTable& table) {
    for (std::size_t i = 0; i < table.records.size(); ++i) all[{cmd, std::uint8_t(i)}] = table.records[i];
  };
  // The selected profile's tables stand in for shared ones of the same command, so each record
  // appears once, as the host would read it now.
  const auto& own = working_.profiles.at(selection());
  for (const auto& [cmd, table] : working_.tables)
    if (!own.contains(cmd)) add(cmd, table);
  for (const auto& [cmd, table] : own) add(cmd, table);
  return all;
}

Bytes FirmwareModel::stored_record(std::uint8_t cmd, std::uint8_t index) const {
  std::lock_guard lock(mutex_);
  return table_at(stored_, cmd).records.at(index);
}

std::size_t FirmwareModel::record_count(std::uint8_t cmd) const {
  std::lock_guard lock(mutex_);
  return table_at(working_, cmd).records.size();
}

std::uint8_t FirmwareModel::text_encoding(std::uint8_t cmd, std::uint8_t index) const {
  std::lock_guard lock(mutex_);
  return table_at(working_, cmd).encodings.at(index);
}

void FirmwareModel::power_cycle() {
  std::lock_guard lock(mutex_);
  // restart leaves the bootloader flag alone, so of these methods only a power cycle brings the
  // device back to answering.
  in_bootloader_ = false;
  restart();
}

void FirmwareModel::press_key(std::uint8_t key, std::uint16_t travel_um) {
  std::lock_guard lock(mutex_);
  // The earlier travel is kept because the level broadcast runs from it to the new one. A key
  // outside the device throws here, before anything has changed.
  const std::uint16_t before = travel_um_.at(key);
  travel_um_.at(key) = travel_um;
  if (key == recorded_key_ && firmware_ && !in_bootloader_) broadcast_levels(before, travel_um);
  // The deepest travel is collected over the whole press, and a return to 0 ends the calibration.
  // Pressing to 3400 µm and then 0 finishes with 3400; a call with 0 before any press finishes
  // nothing.
  if (auto calibration = calibration_depth_.find({selection(), key}); calibration != calibration_depth_.end()) {
    calibration->second = std::max(calibration->second, travel_um);
    if (travel_um == 0 && calibration->second > 0) finish_calibration(key);
  }
  // Key 10 is bit 2 of byte 1, mask 0x04.
  const auto bit = static_cast<std::uint8_t>(1 << (key % 8));
  if (travel_um > 0) key_bitmap_[key / 8] |= bit;
  else key_bitmap_[key / 8] &= static_cast<std::uint8_t>(~bit);
}

void FirmwareModel::switch_fn_layer(std::uint8_t layer) {
  std::lock_guard lock(mutex_);
  fn_layer_ = layer;
  // Unlike a host's write, this is announced even if the layer is unchanged.
  broadcast_fn_layer();
}

void FirmwareModel::switch_profile(std::uint8_t profile) {
  std::lock_guard lock(mutex_);
  if (profile >= profile_count()) throw std::out_of_range("the device has no such profile");
  // Only the lower half changes, as the upper half holds the number of profiles. From here on
  // lookups, writes and calibration results go to the new profile's tables, while calibrations
  // begun in the old one wait under its number.
  system_info_[kProfileAt] = static_cast<std::uint8_t>((system_info_[kProfileAt] & 0xF0) | profile);
  if (firmware_) firmware_->broadcast({kBroadcastProfile, profile}, profile_.hispeed ? 0x22 : 0x21);
}

void FirmwareModel::answer_system_commands(bool answer) {
  std::lock_guard lock(mutex_);
  answer_system_commands_ = answer;
}

Bytes FirmwareModel::system_info() const {
  std::lock_guard lock(mutex_);
  return system_info_;
}

bool FirmwareModel::locked() const {
  std::lock_guard lock(mutex_);
  return locked_;
}

std::uint8_t FirmwareModel::fn_layer() const {
  std::lock_guard lock(mutex_);
  return fn_layer_;
}

std::uint8_t FirmwareModel::selected_profile() const {
  std::lock_guard lock(mutex_);
  return selection();
}

int FirmwareModel::restarts() const {
  std::lock_guard lock(mutex_);
  return restarts_;
}

int FirmwareModel::factory_resets() const {
  std::lock_guard lock(mutex_);
  return factory_resets_;
}

void FirmwareModel::on_enter_bootloader(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  on_enter_bootloader_ = std::move(hook);
}

bool FirmwareModel::in_bootloader() const {
  std::lock_guard lock(mutex_);
  return in_bootloader_;
}

std::vector<Bytes> FirmwareModel::key_status_writes() const {
  std::lock_guard lock(mutex_);
  return key_status_writes_;
}

bool FirmwareModel::calibrating(std::uint8_t key) const {
  std::lock_guard lock(mutex_);
  // Looks across all profiles; calibrating_in asks about a single one.
  return std::any_of(calibration_depth_.begin(), calibration_depth_.end(),
                     [key](const auto& entry) { return entry.first.second == key; });
}

bool FirmwareModel::any_calibrating() const {
  std::lock_guard lock(mutex_);
  return !calibration_depth_.empty();
}

bool FirmwareModel::calibrating_in(std::uint8_t profile, std::uint8_t key) const {
  std::lock_guard lock(mutex_);
  return calibration_depth_.count({profile, key}) > 0;
}

std::uint8_t FirmwareModel::recorded_key() const {
  std::lock_guard lock(mutex_);
  return recorded_key_;
}

std::size_t FirmwareModel::record_writes(std::uint8_t cmd, std::uint8_t index) const {
  std::lock_guard lock(mutex_);
  auto it = record_writes_.find({cmd, index});
  return it == record_writes_.end() ? 0 : it->second;
}

std::vector<FirmwareModel::ProfileWrite> FirmwareModel::profile_writes() const {
  std::lock_guard lock(mutex_);
  return profile_writes_;
}

Bytes FirmwareModel::record_in(std::uint8_t profile, std::uint8_t cmd, std::uint8_t index) const {
  std::lock_guard lock(mutex_);
  return table_in(working_, profile, cmd).records.at(index);
}

Bytes FirmwareModel::stored_record_in(std::uint8_t profile, std::uint8_t cmd, std::uint8_t index) const {
  std::lock_guard lock(mutex_);
  return table_in(stored_, profile, cmd).records.at(index);
}

std::vector<FirmwareModel::UnsavedRecord> FirmwareModel::unsaved_records() const {
  std::lock_guard lock(mutex_);
  std::vector<UnsavedRecord> unsaved;
  const auto compare = [&](std::optional<std::uint8_t> profile, const std::map<std::uint8_t, RecordTable>& held,
                           const std::map<std::uint8_t, RecordTable>& kept) {
    for (const auto& [cmd, table] : held) {
      // Tables that are not persistent go back to the factory state at a restart whether saved or
      // not, so a difference there is not reported.
      if (!table.persistent) continue;
      const RecordTable& stored = kept.at(cmd);
      for (std::size_t i = 0; i < table.records.size(); ++i) {
        // The same bytes under another encoding still count as unsaved.
        const bool encodingKept = !table.texts() || table.encodings.at(i) == stored.encodings.at(i);
        if (table.records[i] != stored.records.at(i) || !encodingKept)
          unsaved.push_back({profile, cmd, static_cast<std::uint8_t>(i)});
      }
    }
  };
  // Records shared by all profiles are reported without a profile number.
  compare(std::nullopt, working_.tables, stored_.tables);
  for (std::size_t p = 0; p < working_.profiles.size(); ++p)
    compare(static_cast<std::uint8_t>(p), working_.profiles[p], stored_.profiles.at(p));
  return unsaved;
}

// Changes a record directly, as a test's setup: neither the write protection nor the write log and
// counters come into play, and stored_ stays as it is.
void FirmwareModel::set_record(std::uint8_t cmd, std::uint8_t index, Bytes record,
                               std::optional<std::uint8_t> encoding) {
  std::lock_guard lock(mutex_);
  RecordTable* table = table_of(working_, cmd);
  if (!table) throw std::out_of_range("the device has no records of this command");
  Bytes& held = table->records.at(index);
  if (table->texts()) {
    // A text is padded or cut to the record's fixed length; other records are taken at whatever
    // length they are given.
    record.resize(held.size(), 0);
    if (encoding) table->encodings.at(index) = *encoding;
  }
  held = std::move(record);
}

Bytes FirmwareModel::screen_frame(const std::function<Bytes(std::uint8_t slot)>& image_store) const {
  ScreenScene scene;
  {
    std::lock_guard lock(mutex_);
    scene.width = word_at(system_info_, kLcdWidthAt);
    scene.height = word_at(system_info_, kLcdHeightAt);
    // The seconds are a 32-bit little-endian number in bytes 8 to 11, put together from two words.
    const std::uint32_t clock = word_at(system_info_, kClockSecondsAt) |
                                static_cast<std::uint32_t>(word_at(system_info_, kClockSecondsAt + 2)) << 16;
    const Bytes& options = table_at(working_, fw_cmd::kOptions).records.at(0);
    std::uint8_t layer = fw_cmd::kLcdMain;
    // The boot layer wins over the sleep layer while the clock is below 5 seconds; after that a
    // time-out of 0 selects sleep.
    if (clock < kBootScreenSeconds) layer = fw_cmd::kLcdBootup;
    else if (options.at(kLcdTimeoutAt) == 0) layer = fw_cmd::kLcdSleep;
    scene.elements = table_at(working_, layer).records;
    scene.fn_layer = fn_layer_;
    // The bitmap is copied into the function because drawing happens after the lock is released.
    // Keys beyond the bitmap read as not held.
    scene.key_held = [keys = key_bitmap_](std::uint8_t key) {
      return key / 8u < keys.size() && (keys[key / 8u] >> (key % 8)) & 1;
    };
  }
  scene.image_store = image_store;
  // Drawing runs without mutex_, so image_store may call the model's own methods.
  return draw_screen(scene);
}

void FirmwareModel::silence_reads_from(std::uint8_t cmd, std::uint8_t from_index) {
  std::lock_guard lock(mutex_);
  // Index 0 silences every read of the command; a second call replaces the earlier limit.
  silenced_reads_[cmd] = from_index;
}

void FirmwareModel::resume_reads(std::uint8_t cmd) {
  std::lock_guard lock(mutex_);
  silenced_reads_.erase(cmd);
}

void FirmwareModel::refuse_writes(std::uint8_t cmd, int count) {
  std::lock_guard lock(mutex_);
  // A count of zero or less cancels what is left of an earlier one.
  if (count > 0) refused_writes_[cmd] = count;
  else refused_writes_.erase(cmd);
}

}  // namespace zuvi::testing
