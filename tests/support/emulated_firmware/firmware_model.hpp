#pragma once
// The configuration side of an emulated device's firmware: it holds a whole
// device configuration (a DeviceProfile) and answers the record, save,
// system and lock commands on an EmulatedFirmware as the firmware does.
//
// Writes change the working configuration; only the save command copies it
// to the stored one, which is what the device comes back with after a power
// cycle, a restart or a factory reset (which first restores the profile).
// The device has the profiles its system information counts and starts on
// profile 0; the tables a profile keeps its own (DeviceProfile::
// other_profiles) are answered from the selected profile.
// A device with a stored password comes up locked: it then lists only the
// unlock command and refuses every command but device information and
// unlock, until the right password is given.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "support/emulated_firmware/device_profiles.hpp"
#include "support/emulated_firmware/emulated_firmware.hpp"

namespace zuvi::testing {

class FirmwareModel {
 public:
  explicit FirmwareModel(DeviceProfile profile);

  // Answers every command of the profile's API list on `firmware` (which
  // must outlive its use by this model); other commands stay unknown.
  void install(EmulatedFirmware& firmware);

  const DeviceProfile& profile() const { return profile_; }

  // The record as the device holds it now, and as stored by the last save
  // (of the selected profile, for the tables each profile keeps).
  Bytes record(std::uint8_t cmd, std::uint8_t index) const;
  Bytes stored_record(std::uint8_t cmd, std::uint8_t index) const;
  std::size_t record_count(std::uint8_t cmd) const;
  // Every record the device holds now, by (command, index), as it answers
  // them: what a check that nothing was written compares.
  std::map<std::pair<std::uint8_t, std::uint8_t>, Bytes> records() const;
  std::uint8_t text_encoding(std::uint8_t cmd, std::uint8_t index) const;

  // Power off and on: the stored configuration comes back.
  void power_cycle();
  // The user presses a key down to `travel_um` (0 releases it). The device
  // samples the key whose travel it records (the key byte of the last hall
  // request) into a batch of its level ring and broadcasts it. A key that is
  // calibrating on the selected profile ends its calibration when it is let
  // go after a press: the calibration is the record's, and a profile keeps
  // its own analog records.
  void press_key(std::uint8_t key, std::uint16_t travel_um);
  // The user switches the function layer on the device; it broadcasts it.
  void switch_fn_layer(std::uint8_t layer);
  // The user switches the profile on the device (one it has); it broadcasts
  // it. A profile the host selects through the system information is not
  // broadcast.
  void switch_profile(std::uint8_t profile);
  // Whether the device answers a system command before it acts on it.
  void answer_system_commands(bool answer);

  // The system information as the device answers it now (clock and
  // selected profile included).
  Bytes system_info() const;
  bool locked() const;
  std::uint8_t fn_layer() const;
  std::uint8_t selected_profile() const;
  int restarts() const;
  int factory_resets() const;
  bool in_bootloader() const;
  // Called when the device is told to restart into its bootloader, under the
  // model's lock: it must not call back into the model.
  void on_enter_bootloader(std::function<void()> hook);

  // The key bitmaps written to the key status (the test page's taps), oldest
  // first; presses on the device are not among them.
  std::vector<Bytes> key_status_writes() const;
  // Whether the key's analog record says it is calibrating, on any profile
  // and on `profile`.
  bool calibrating(std::uint8_t key) const;
  bool calibrating_in(std::uint8_t profile, std::uint8_t key) const;
  // Whether any key calibrates, on any profile.
  bool any_calibrating() const;
  // The key whose level samples the device records; none (255) at start.
  std::uint8_t recorded_key() const;
  // How many writes of one record (command, index) the device received.
  std::size_t record_writes(std::uint8_t cmd, std::uint8_t index) const;

  // A record of a table each profile keeps its own, stored by a write into
  // the profile selected when the write arrived.
  struct ProfileWrite {
    std::uint8_t profile = 0;
    std::uint8_t cmd = 0;
    std::uint8_t index = 0;
    Bytes record;  // as stored
    // Not a write: the device changed the record itself (the result of a
    // calibration the user ended on its key).
    bool by_device = false;
  };
  // Every such write, oldest first, logged under the model's lock as it is
  // stored: which profile each write reached, whatever the timing of the
  // host and of the device's own profile key. The changes the device makes
  // itself to those records are logged among them, so that the log tells
  // everything each record went through.
  std::vector<ProfileWrite> profile_writes() const;
  // A record of `profile` (the shared one for a table the profiles share),
  // as the device holds it now and as its last save stored it, whichever
  // profile is selected.
  Bytes record_in(std::uint8_t profile, std::uint8_t cmd, std::uint8_t index) const;
  Bytes stored_record_in(std::uint8_t profile, std::uint8_t cmd, std::uint8_t index) const;
  // A record the device holds otherwise than its last save stored it.
  struct UnsavedRecord {
    std::optional<std::uint8_t> profile;  // none: a table the profiles share
    std::uint8_t cmd = 0;
    std::uint8_t index = 0;
  };
  // Those records, of every profile and the shared tables (tables a restart
  // does not keep aside): empty when what the device stores equals what it
  // holds.
  std::vector<UnsavedRecord> unsaved_records() const;

  // A record changed on the device itself (its own keys or menu), as it is
  // then held in the working configuration. A text keeps its area length
  // and takes `encoding` when given.
  void set_record(std::uint8_t cmd, std::uint8_t index, Bytes record,
                  std::optional<std::uint8_t> encoding = std::nullopt);
  // What the LCD shows now, as its frame buffer (see screen_drawing.hpp):
  // the boot-up layer while the device's clock is in its first seconds,
  // the sleep layer once its LCD time-out is 0 (the screen sleeps at once),
  // the main layer otherwise. The clock does not run in the emulation: it
  // holds what was last written to it. `image_store` gives the content of
  // an image store slot.
  Bytes screen_frame(const std::function<Bytes(std::uint8_t slot)>& image_store) const;

  // Fault: the device hangs on reads of `cmd` from record `from_index` on
  // (they are never answered) while it answers everything else, until
  // resume_reads(cmd).
  void silence_reads_from(std::uint8_t cmd, std::uint8_t from_index);
  void resume_reads(std::uint8_t cmd);
  // Fault: the device refuses the next `count` writes of `cmd` (read-only
  // status) and keeps what it holds.
  void refuse_writes(std::uint8_t cmd, int count);

 private:
  struct Configuration {
    std::map<std::uint8_t, RecordTable> tables;  // shared by the profiles
    // Per profile, the tables it keeps its own.
    std::vector<std::map<std::uint8_t, RecordTable>> profiles;
    Bytes password;  // empty: no lock
  };

  static Configuration factory_configuration(const DeviceProfile& profile);
  // The table of `cmd` as the device answers it now: the selected profile's
  // own, else the shared one; nullptr when the device has none.
  RecordTable* table_of(Configuration& configuration, std::uint8_t cmd) const;
  // The same for a command the device has records of (std::out_of_range
  // otherwise).
  const RecordTable& table_at(const Configuration& configuration, std::uint8_t cmd) const;
  std::uint8_t profile_count() const;
  std::uint8_t selection() const;  // the selected profile; the caller holds the lock

  std::optional<FirmwareReply> handle(const FirmwareRequest& request);
  std::optional<FirmwareReply> device_info(const FirmwareRequest& request);
  std::optional<FirmwareReply> system_info(const FirmwareRequest& request);
  std::optional<FirmwareReply> set_lock(const FirmwareRequest& request);
  std::optional<FirmwareReply> try_unlock(const FirmwareRequest& request);
  std::optional<FirmwareReply> save(const FirmwareRequest& request);
  std::optional<FirmwareReply> system_command(const FirmwareRequest& request);
  std::optional<FirmwareReply> hall(const FirmwareRequest& request);
  std::optional<FirmwareReply> key_status(const FirmwareRequest& request);
  std::optional<FirmwareReply> table_record(const FirmwareRequest& request);
  FirmwareReply store(RecordTable& table, std::uint8_t index, const FirmwareRequest& request);
  // A write of the calibration marker into an analog record: the key starts
  // (or goes on with) its calibration and keeps its other fields.
  void start_calibration(RecordTable& table, std::uint8_t index, std::uint8_t cmd);
  void finish_calibration(std::uint8_t key);
  // Ends the calibration of record `index` of the selected profile, if it has one.
  void end_calibration(std::uint8_t index);
  void broadcast_levels(std::uint16_t from_um, std::uint16_t to_um);
  std::uint16_t level_sample(std::uint16_t travel_um);
  // The analog table the device keeps (version 2 or 1), or nullptr.
  RecordTable* analog_table(std::uint8_t* cmd = nullptr);
  // Logs a write stored into record `index` of `cmd` when the selected
  // profile keeps that table its own.
  void log_profile_write(std::uint8_t cmd, std::uint8_t index, bool by_device = false);
  // The table of `cmd` of `profile` in `configuration`: its own, else the
  // shared one (std::out_of_range when there is none).
  const RecordTable& table_in(const Configuration& configuration, std::uint8_t profile, std::uint8_t cmd) const;

  Bytes device_info_record() const;
  void restart();
  void broadcast_fn_layer();

  const DeviceProfile profile_;
  const Configuration factory_;
  EmulatedFirmware* firmware_ = nullptr;
  mutable std::mutex mutex_;
  Configuration working_;
  Configuration stored_;
  // Live state, lost at every restart.
  Bytes system_info_;
  std::vector<std::uint16_t> travel_um_;
  std::uint8_t recorded_key_ = 255;
  bool recorded_triggered_ = false;
  // Per profile and key: calibrating, and the deepest travel since its
  // calibration began.
  std::map<std::pair<std::uint8_t, std::uint8_t>, std::uint16_t> calibration_depth_;
  Bytes key_bitmap_;
  std::uint8_t fn_layer_ = 0;
  bool locked_ = false;
  bool in_bootloader_ = false;
  bool answer_system_commands_ = false;
  std::function<void()> on_enter_bootloader_;
  int restarts_ = 0;
  int factory_resets_ = 0;
  std::vector<Bytes> key_status_writes_;
  std::map<std::pair<std::uint8_t, std::uint8_t>, std::size_t> record_writes_;
  std::vector<ProfileWrite> profile_writes_;
  std::map<std::uint8_t, std::uint8_t> silenced_reads_;  // command: first silent index
  std::map<std::uint8_t, int> refused_writes_;           // command: writes still to refuse
};

}  // namespace zuvi::testing
