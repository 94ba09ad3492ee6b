/*
 * Carries a backup between a device and memory. Reading picks the tags that both the device's list
 * and the caller name, sends each through readGroup and joins the resulting segments in table
 * order; a group that cannot be read completely ends the backup. Writing sends each segment
 * through writeSegment, which chooses the device call by tag, and tallies the outcomes per tag
 * instead of stopping at a failure. Both directions rest on the same tags, so a group needs its
 * place in the tag table and in both switches.
 */
#include "pages/backup_restore/backup_device.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "device_context/whole_lists.hpp"
#include "services/log/log.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "services/ui_thread/write_answer.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"
#include "zuvi/api/zuvi_device/report_codec.hpp"

namespace {

namespace dev = zuvi::api::zuvi_device::device;
namespace codec = zuvi::api::zuvi_device::report_codec;
namespace st = zuvi::api::zuvi_device::structures;
using zuvi::runtime::Task;
using ZuviDevice = ZuviBakDevice::ZuviDevice;
using Segments = std::vector<ZuviBakSegment>;

namespace cmd = zuvi::api::zuvi_device::device::cmd;
// Tags: the command of the group's records, but for texts and passwords,
// whose tags are the file's own (see the header).
constexpr std::uint8_t kOptions = cmd::kOptionalBytes, kKeys = cmd::kKeyInfo, kLeds = cmd::kLedInfo,
                       kColorTables = cmd::kColorTable, kAnalogV1 = cmd::kAnalogKey, kTexts = 22, kPasswords = 23,
                       kScriptNames = cmd::kScriptName, kScripts = cmd::kScripts, kAnalogV2 = cmd::kAnalogKey2,
                       kAdvancedKeys = cmd::kAdvancedKey, kImageStore = cmd::kImageStore,
                       kLcdBootup = cmd::kLcdBootupLayer, kLcdMain = cmd::kLcdMainLayer,
                       kLcdSleep = cmd::kLcdSleepLayer;
// The image store is backed up from these slots only.
constexpr std::uint8_t kImageSlots[] = {1, 2};
// Request body with which slotState asks for a slot's length.
const std::vector<std::uint8_t> kLengthQuery{0xFF, 0xFF, 0xFF, 0xFF};

bool holds(const std::vector<std::uint8_t>& list, std::uint8_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Puts the encoding byte ahead of the content, or 0 when the text reports none, so even an empty
// text gives one byte of data. On restore writeText hands these bytes as a whole to
// StringContent::create.
BackupBytes textData(const st::StringContent& text) {
  BackupBytes data{text.encoding_byte().value_or(0)};
  const auto content = text.into_vec();
  data.insert(data.end(), content.begin(), content.end());
  return data;
}

// Missing and unanswered are kept apart because a missing slot is a normal end or gap, while an
// unanswered one must fail the group.
enum class Slot { missing, present, unanswered };

// The length query of an addressed store's slot, told apart as the list end
// above: a refused or empty slot is missing, no answer is a failure.
Task<Slot> slotState(ZuviDevice device, std::uint8_t cmd, std::uint8_t slot) {
  auto pending = device.request_with_header(device.get_report_id(), codec::kEchoRequest, cmd, slot,
                                            dev::Record(dev::RwBytes::new_(kLengthQuery)));
  auto reply = co_await pending;
  if (!reply) co_return Slot::unanswered;
  if (reply->first.status() != codec::kStatusLengthAnswer) co_return Slot::missing;
  const auto* bytes = std::get_if<dev::RwBytes>(&reply->second);
  // A reply of another record kind, or one too short for a u32, yields no length; it then counts
  // as 0 and the slot as missing.
  const auto length = bytes ? bytes->read_u32(0) : std::nullopt;
  co_return length.value_or(0) > 0 ? Slot::present : Slot::missing;
}

// Awaits a list read and numbers its records by position. A short list looks the same whether the
// records ran out or an answer failed, so listComplete is asked with the count read, and without
// its yes the list is discarded. `cmd` is what the device is asked with and `tag` what the
// segments carry; the two differ for legacy analog records.
template <typename R>
Task<std::optional<Segments>> recordList(ZuviDevice device, std::uint8_t tag, std::uint8_t cmd,
                                         Task<std::vector<R>> pending) {
  auto records = co_await pending;
  auto probe = listComplete(device, cmd, records.size(), false);
  const bool complete = co_await probe;
  if (!complete) co_return std::nullopt;
  Segments segments;
  for (std::size_t i = 0; i < records.size(); ++i) segments.emplace_back(tag, int(i), records[i].into_vec());
  co_return segments;
}

// Works as recordList does, but stores each text in the form textData builds, and calls
// listComplete with its last argument true.
Task<std::optional<Segments>> textList(ZuviDevice device, std::uint8_t tag, std::uint8_t cmd,
                                       Task<std::vector<st::StringContent>> pending) {
  auto texts = co_await pending;
  auto probe = listComplete(device, cmd, texts.size(), true);
  const bool complete = co_await probe;
  if (!complete) co_return std::nullopt;
  Segments segments;
  for (std::size_t i = 0; i < texts.size(); ++i) segments.emplace_back(tag, int(i), textData(texts[i]));
  co_return segments;
}

// The group is a single record, stored under index 0; writeSegment does not use the index for it.
Task<std::optional<Segments>> readOptions(ZuviDevice device) {
  auto pending = device.get_optional_bytes();
  auto options = co_await pending;
  if (!options) co_return std::nullopt;
  co_return Segments{ZuviBakSegment(kOptions, 0, options->into_vec())};
}

Task<std::optional<Segments>> readScripts(ZuviDevice device) {
  auto pending = device.get_all_scripts();
  auto scripts = co_await pending;
  // The slot after the last script read must be missing to prove the list complete: after three
  // scripts, slot 3 is asked. If it is present or unanswered, a script was not read and the group
  // fails. Slot numbers are one byte, so after 256 scripts there is no further slot to ask.
  if (scripts.size() <= 255) {
    auto probe = slotState(device, kScripts, static_cast<std::uint8_t>(scripts.size()));
    if (co_await probe != Slot::missing) co_return std::nullopt;
  }
  Segments segments;
  for (std::size_t i = 0; i < scripts.size(); ++i)
    segments.emplace_back(kScripts, int(i), scripts[i].second.into_vec());
  co_return segments;
}

Task<std::optional<Segments>> readImageStore(ZuviDevice device) {
  Segments segments;
  // The slot number itself becomes the segment's index, so an image found only in slot 2 is
  // restored to slot 2. With both slots missing the group succeeds without segments.
  for (std::uint8_t slot : kImageSlots) {
    auto probe = slotState(device, kImageStore, slot);
    const Slot state = co_await probe;
    if (state == Slot::unanswered) co_return std::nullopt;
    if (state == Slot::missing) continue;
    auto pending = device.get_display_assets(slot);
    auto assets = co_await pending;
    // The slot has just reported a length, so a failed read here means lost data and not an empty
    // slot.
    if (!assets) co_return std::nullopt;
    segments.emplace_back(kImageStore, slot, assets->second.into_vec());
  }
  co_return segments;
}

// The segments of one group, or absent when the device did not give all of it.
Task<std::optional<Segments>> readGroup(ZuviDevice device, std::uint8_t tag, std::optional<std::uint16_t> ver) {
  using dev::ScreenLayer;
  switch (tag) {
    case kOptions: return readOptions(device);
    case kKeys: return recordList(device, tag, tag, device.get_key_infos());
    case kLeds: return recordList(device, tag, tag, device.get_led_infos());
    case kColorTables: return recordList(device, tag, tag, device.get_color_tables());
    case kAnalogV1: return recordList(device, tag, tag, device.get_analog_key_infos());
    // Texts and passwords cross over: texts are read and probed with command 0x17 (23) but stored
    // under tag 22, passwords with 0x16 (22) under tag 23. Passing the tag as the command would
    // probe the other list.
    case kTexts: return textList(device, tag, cmd::kString, device.get_strings());
    case kPasswords: return textList(device, tag, cmd::kPassword, device.get_passwords());
    case kScriptNames: return textList(device, tag, tag, device.get_script_names());
    case kScripts: return readScripts(device);
    // A legacy device gives its version-1 records, converted.
    case kAnalogV2: return recordList(device, tag, ver ? kAnalogV1 : kAnalogV2, device.get_analog_key_infos2(ver));
    case kAdvancedKeys: return recordList(device, tag, tag, device.get_advanced_keys());
    case kImageStore: return readImageStore(device);
    case kLcdBootup: return recordList(device, tag, tag, device.get_lcd_draw_datas(ScreenLayer::bootup));
    case kLcdMain: return recordList(device, tag, tag, device.get_lcd_draw_datas(ScreenLayer::main));
    case kLcdSleep: return recordList(device, tag, tag, device.get_lcd_draw_datas(ScreenLayer::sleep));
    // An unknown tag gives an empty group, not a failure. fromDevice does not get here, since each
    // tag of the table has its own case above.
    default: return Task<std::optional<Segments>>::ready(Segments{});
  }
}

// Data that StringContent::create refuses is reported as a failed write without anything being
// sent. The default case stands for script names, the one remaining tag that writeSegment passes
// here.
Task<bool> writeText(ZuviDevice device, std::uint8_t tag, std::uint8_t index, dev::RwBytes data) {
  auto text = st::StringContent::create(std::move(data));
  if (!text) return Task<bool>::ready(false);
  switch (tag) {
    case kTexts: return answered(device.set_string(index, *text));
    case kPasswords: return answered(device.set_password(index, *text));
    default: return answered(device.set_script_name(index, *text));
  }
}

// Shared by the script and image writes. A restore has no stop flag to look at, so the answer is
// the same at every call.
bool keepGoing(float) { return true; }

// Reads the slot first, purely to learn whether it is there: when the device does not give the
// script back, nothing is written and the segment counts as failed.
Task<bool> writeScript(ZuviDevice device, std::uint8_t index, dev::RwBytes data) {
  auto slot = device.get_script(index);
  auto present = co_await slot;
  if (!present) co_return false;
  auto pending = device.set_script(index, st::ZuviScript::new_(std::move(data)), 0, keepGoing);
  co_return co_await pending;
}

// Tests the slot by reading it, as writeScript does; `index` is the slot number that
// readImageStore stored.
Task<bool> writeImageStore(ZuviDevice device, std::uint8_t index, dev::RwBytes data) {
  auto slot = device.get_display_assets(index);
  auto present = co_await slot;
  if (!present) co_return false;
  auto pending = device.set_display_assets(index, st::DisplayAssets::new_(std::move(data)), 0, keepGoing);
  co_return co_await pending;
}

// Writes one segment; true when the device took it.
Task<bool> writeSegment(ZuviDevice device, const ZuviBakSegment& segment, std::optional<std::uint16_t> ver) {
  // This function is no coroutine: index, tag and bytes are taken from `segment` before the task
  // is returned, so the writes do not depend on the reference afterwards.
  const std::uint8_t index = segment.index();
  // The record is built over a copy: the backup's bytes are never shared.
  auto data = dev::RwBytes::new_(BackupBytes(segment.data().begin(), segment.data().end()));
  switch (segment.cmd()) {
    case kOptions: return answered(device.set_optional_bytes(st::OptionalBytes::new_(data)));
    case kKeys: return answered(device.set_key_info(index, st::KeyInfo::new_(data)));
    case kLeds: return answered(device.set_led_info(index, st::LEDInfo::new_(data)));
    case kColorTables: return answered(device.set_color_table(index, st::ColorTable::new_(data)));
    case kAnalogV1: return answered(device.set_analog_key_info(index, st::AnalogKeyInfo::new_(data)));
    case kTexts:
    case kPasswords:
    case kScriptNames: return writeText(device, segment.cmd(), index, data);
    case kScripts: return writeScript(device, index, data);
    case kAnalogV2: return answered(device.set_analog_key_info2(index, st::AnalogKeyInfo2::new_(data), ver));
    case kAdvancedKeys: return answered(device.set_advanced_key(index, st::AdvancedKeyBinding::new_(data)));
    case kImageStore: return writeImageStore(device, index, data);
    case kLcdBootup:
    case kLcdMain:
    case kLcdSleep:
      // Tags 33 to 35 are the layer commands 0x21 to 0x23.
      return answered(device.set_lcd_draw_data(segment.cmd(), index, st::LcdDrawData::new_(data)));
    // Unlike in readGroup, an unknown tag fails here, so such a group shows up in the restore
    // report instead of vanishing.
    default: return Task<bool>::ready(false);
  }
}

// Two digits and the closing zero fill the buffer: 10 gives 0A.
std::string hex2(std::uint8_t value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

}  // namespace

namespace backup_groups {

// These are commands, not tags: 22 here means passwords and 23 texts. Eighteen commands face
// fifteen tags, so at least three of them have no record group, and tagOfApi gives absent for
// those.
const std::vector<std::uint8_t>& serializableApis() {
  static const std::vector<std::uint8_t> apis{1, 3, 4, 16, 17, 18, 19, 20, 22, 23, 25, 26, 28, 29, 32, 33, 34, 35};
  return apis;
}

// This order decides how a backup is read, hence how its segments lie in the file and in which
// order a restore writes them. A group left out of the table is not backed up.
const std::vector<std::uint8_t>& tagOrder() {
  static const std::vector<std::uint8_t> tags{kOptions, kKeys, kLeds, kColorTables, kAnalogV1,
                                              kTexts, kPasswords, kScriptNames, kScripts, kAnalogV2,
                                              kAdvancedKeys, kImageStore, kLcdBootup, kLcdMain, kLcdSleep};
  return tags;
}

bool isGroupTag(std::uint8_t tag) { return holds(tagOrder(), tag); }

// Maps 22 to 23 and 23 to 22, so applying it twice leads back to the tag. Tags and commands must
// therefore be kept apart by the caller.
std::uint8_t apiOfTag(std::uint8_t tag) {
  if (tag == kTexts) return cmd::kString;
  if (tag == kPasswords) return cmd::kPassword;
  return tag;
}

// Searches the table through apiOfTag, so the two mappings cannot drift apart: command 23 matches
// at tag 22, which is returned.
std::optional<std::uint8_t> tagOfApi(std::uint8_t api) {
  for (std::uint8_t tag : tagOrder())
    if (apiOfTag(tag) == api) return tag;
  return std::nullopt;
}

// writeToDevice checks the profile for these tags only; segments of other groups are written
// whichever profile the device is on.
bool keptPerProfile(std::uint8_t tag) {
  return tag == kKeys || tag == kLeds || tag == kAnalogV1 || tag == kAnalogV2 || tag == kAdvancedKeys;
}

}  // namespace backup_groups

// The arguments are held by value because the coroutine is suspended at each read and may outlive
// the caller's own variables.
Task<zuvi::Result<ZuviBak, BackupFailure>> ZuviBakDevice::fromDevice(ZuviDevice device,
                                                                     std::vector<std::uint8_t> apis,
                                                                     std::optional<std::uint16_t> ver,
                                                                     Progress progress,
                                                                     std::shared_ptr<const std::atomic<bool>> stop) {
  auto pendingInfo = device.get_device_info();
  auto info = co_await pendingInfo;
  if (!info) co_return zuvi::err(BackupFailure{});
  const auto listed = info->api_list();
  if (!listed) co_return zuvi::err(BackupFailure{});

  std::vector<std::uint8_t> wanted;
  // Walking the table instead of `apis` fixes the order and removes duplicates: a caller naming
  // 0x17 twice still gets tag 22 once.
  for (std::uint8_t tag : backup_groups::tagOrder()) {
    const std::uint8_t api = backup_groups::apiOfTag(tag);
    if (holds(*listed, api) && holds(apis, api)) wanted.push_back(tag);
  }

  // Without a flag the backup cannot be stopped.
  const auto stopped = [&stop] { return stop && stop->load(); };
  ZuviBak backup;
  // A device that gives no product id is recorded with 0.
  backup.pid = device.pid().value_or(0);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (stopped()) co_return zuvi::err(BackupFailure{.cancelled = true});
    const std::uint8_t tag = wanted[i];
    // Called before the group is read, so `done` counts finished groups: three groups report 0, 1
    // and 2 of 3, and the end shows only in the task's result.
    if (progress) progress(tag, int(i), int(wanted.size()));
    if (tag != kTexts) logDebug("get api 0x" + hex2(tag));
    auto pending = readGroup(device, tag, ver);
    auto segments = co_await pending;
    if (!segments) co_return zuvi::err(BackupFailure{tag});
    for (auto& segment : *segments) backup.segments.push_back(std::move(segment));
  }
  // Catches a stop set during the last group; with no group wanted, this is the only check made.
  if (stopped()) co_return zuvi::err(BackupFailure{.cancelled = true});
  co_return backup;
}

Task<RestoreReport> ZuviBakDevice::writeToDevice(ZuviDevice device, ZuviBak backup,
                                                 std::optional<std::uint16_t> ver,
                                                 LatestWinsWriter::PerProfile profile, Progress progress) {
  RestoreReport report;
  // Once set it stays set, so the rest is skipped even if the device returns to the profile;
  // records written in between could otherwise leave a patchwork.
  bool profileLeft = false;
  const int total = int(backup.segments.size());
  for (int i = 0; i < total; ++i) {
    // The reference stays valid across the wait below because `backup` belongs to this coroutine
    // and its list is not changed.
    const ZuviBakSegment& segment = backup.segments[std::size_t(i)];
    if (progress) progress(segment.cmd(), i, total);
    bool written = false;
    // Asked anew for each segment, since the profile can change during any write. If it changes
    // after the fourth key record, the remaining keys are skipped, while color tables further on
    // are still written.
    if (backup_groups::keptPerProfile(segment.cmd()) && (profileLeft || !profile.madeOn.current())) {
      // Another profile's records must not take the backup's.
      if (!std::exchange(profileLeft, true)) {
        // Reached once per restore: exchange sets the flag and returns its old value, so later
        // skips pass by without a warning or a second post.
        logWarning("Restore: the device left its profile; the profile's records not yet written are skipped");
        if (profile.dropped) postToUi(profile.dropped);
      }
    } else {
      logDebug("cmd: " + std::to_string(segment.cmd()) + ", index: " + std::to_string(segment.index()));
      auto pending = writeSegment(device, segment, ver);
      written = co_await pending;
    }
    // Looked up by tag and not by neighbourhood: segments in the order keys, LEDs, keys give two
    // entries, with both runs of keys counted in the first.
    auto group = std::find_if(report.begin(), report.end(),
                              [&](const RestoreGroupResult& r) { return r.tag == segment.cmd(); });
    // The insertion may move the list's storage, so the iterator is taken from insert instead of
    // being reused.
    if (group == report.end()) group = report.insert(report.end(), RestoreGroupResult{segment.cmd()});
    // Each segment raises exactly one counter, so all counts of the report add up to the number of
    // segments.
    ++(written ? group->written : group->failed);
  }
  co_return report;
}
