// Live device status: how each broadcast item changes it.
#include "zuvi/api/zuvi_device/device_status.hpp"

#include <cstdio>

#include "api/zuvi_device/device_registry.hpp"
#include "zuvi/api/log.hpp"
#include "zuvi/api/zuvi_device/device_error_handling.hpp"
#include "zuvi/api/zuvi_device/report_codec.hpp"
#include "zuvi/api/zuvi_device/structures/broadcast.hpp"

namespace zuvi::api::zuvi_device::device_status {

using log::debug_log;
using byte_converter::Bytes;
using report_codec::hex2;
using report_codec::hex_list;
using structures::BroadCast;
using structures::BroadCastData;

namespace {

// Toggling is relative, so its result depends on the LED value already held in the status; a type
// 0x02 item sets the value outright.
constexpr std::uint8_t kSysCmdToggleLed = 0x15;
// Exclusive bound on a sample's low 14 bits: 50 still counts as quiet, 51 does not.
constexpr std::uint16_t kQuietLevel = 51;
constexpr std::uint16_t kMaxQuietBatches = 8;

// Bytes 1 and 255 give "[1, 255]", and no bytes give "[]".
std::string decimal_list(const Bytes& bytes) {
  std::string out = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i) out += (i ? ", " : "") + std::to_string(bytes[i]);
  return out + "]";
}

// The device's own error messages are warnings, its log messages narration.
void log_device_text(const Bytes& text, bool is_error) {
  const log::Level level = is_error ? log::Level::warning : log::Level::debug;
  // Returning here spares the UTF-8 check and the string building for narration that would not be
  // logged.
  if (level == log::Level::debug && !log::debug_enabled()) return;
  const std::string kind = is_error ? "err" : "log";
  if (auto fault = device_error_handling::describe_invalid_utf8(text)) {
    // Text that is not valid UTF-8 is written as byte numbers, which keeps the log line itself
    // readable and loses none of the bytes.
    log::log(level, "Device msg " + kind + " (invalid UTF-8): " + decimal_list(text) + ", error: " + *fault);
    return;
  }
  log::log(level, "Device msg " + kind + ": " + std::string(text.begin(), text.end()));
}

// Takes one batch of levels into the ring, or leaves the status untouched: both rejections return
// before the first write, so a batch is never stored in part.
void store_levels(DeviceStatus& status, const BroadCast& body, const BroadCastData& item) {
  auto payload = item.data();
  if (!payload) {
    log::warning_log("Bad levels broadcast data " + hex_list(body.into_vec()) + " " +
                     hex_list(item.bytes().into_vec()));
    return;
  }
  auto length = item.len();
  // The length must be checked before the loop below, which indexes the payload without looking at
  // its size.
  if (!length || (*length != 34 && *length != 35)) {
    log::warning_log("Bad levels data length: " +
                     (length ? "Some(" + std::to_string(*length) + ")" : std::string("None")));
    return;
  }
  std::array<std::uint16_t, kLevelsPerBatch> batch{};
  bool quiet = true;
  for (std::size_t i = 0; i < kLevelsPerBatch; ++i) {
    // Low byte first: bytes 0x34 0x12 become 0x1234.
    batch[i] = static_cast<std::uint16_t>((*payload)[2 * i] | ((*payload)[2 * i + 1] << 8));
    // The top two bits are left out of the comparison but stay in the stored sample: 0x4032 masks
    // to 50 and is quiet, yet goes into the ring as 0x4032. One sample at 51 or above makes the
    // whole batch loud.
    quiet = quiet && (batch[i] & 0x3FFF) < kQuietLevel;
  }
  // From a count of 0, eight quiet batches in a row are stored and the ninth is dropped, with the
  // index and the refresh flag left alone. The return also keeps the counter from growing past the
  // limit during a long silence.
  if (quiet && status.levels_zeros >= kMaxQuietBatches) return;
  for (std::size_t i = 0; i < kLevelsPerBatch; ++i)
    status.levels[(status.levels_index + i) % kLevelRingSize] = batch[i];
  // The index names where the next batch starts. Moving it only after the copy matters, because
  // the loop above offsets from the old value.
  status.levels_index = (status.levels_index + kLevelsPerBatch) % kLevelRingSize;
  status.levels_refreshed = true;
  // A single loud batch resets the count, so the following silence is again recorded for up to
  // eight batches.
  status.levels_zeros = quiet ? static_cast<std::uint16_t>(status.levels_zeros + 1) : 0;
}

// Payload byte 0 of a one-byte item, or a log line naming what was missing.
std::optional<std::uint8_t> first_byte(const BroadCastData& item, const char* missing) {
  // Only an absent payload is logged; one that is present but empty yields nothing silently.
  // Callers treat both alike and leave the status as it was.
  auto payload = item.data();
  if (!payload) {
    log::warning_log(missing);
    return std::nullopt;
  }
  if (payload->empty()) return std::nullopt;
  return (*payload)[0];
}

// Changes the status for one item, according to its type byte. An item without a type, or with one
// not listed here, has no effect, so new broadcast types do not disturb the state. It takes no
// lock itself.
void apply(DeviceStatus& status, const BroadCast& body, const BroadCastData& item) {
  auto type = item.type_();
  if (!type) return;
  switch (*type) {
    case 0x01:
      if (auto cmd = first_byte(item, "Bad led broadcast data")) {
        // An LED state not yet known becomes 1. A known one has its lowest bit flipped: 0 becomes
        // 1 and 1 becomes 0.
        if (*cmd == kSysCmdToggleLed) status.led = status.led ? (*status.led ^ 1) : 1;
        else debug_log("Unknown sys cmd: " + hex2(*cmd));
      }
      return;
    case 0x02:
      if (auto v = first_byte(item, "Bad led broadcast data")) status.led = *v;
      return;
    case 0x03:
      if (auto v = first_byte(item, "Bad fn layer broadcast data")) status.fn_layer = *v;
      return;
    case 0x04:
      if (auto v = first_byte(item, "Bad cpu load broadcast data")) status.cpu_usage = *v;
      return;
    case 0x05:
      if (auto v = first_byte(item, "Bad profile broadcast data")) status.profile = *v;
      return;
    case 0x10:
      // The payload byte selects the key, and a release item with the same byte clears the same
      // entry.
      if (auto v = first_byte(item, "Bad key press broadcast data")) status.key_status[*v] = true;
      return;
    case 0x11:
      if (auto v = first_byte(item, "Bad key release broadcast data")) status.key_status[*v] = false;
      return;
    case 0x19:
      // The byte's value is ignored; it only has to be present for the reload to be counted.
      if (first_byte(item, "Bad hall key reload broadcast data")) ++status.hall_key_reload;
      return;
    case 0xE1: store_levels(status, body, item); return;
    case 0xFE:
    case 0xFF: {
      auto payload = item.data();
      if (!payload) log::warning_log(*type == 0xFE ? "Bad err msg broadcast data" : "Bad log msg broadcast data");
      else if (!payload->empty()) log_device_text(*payload, *type == 0xFE);
      return;
    }
    default: return;
  }
}

// What a broadcast body told of the device's state.
struct Told {
  bool layer = false;
  bool profile = false;
};

// Applies every item of the body.
Told apply_items(DeviceStatus& status, const byte_converter::RwBytes& body_bytes) {
  // Items are applied in body order, so when two set the same field the later one wins.
  BroadCast body(body_bytes);
  Told told;
  for (const auto& item : body.data()) {
    apply(status, body, item);
    // The flags only accumulate: two layer items in one body still raise the entry's counter by
    // one.
    told.layer = told.layer || item.type_() == 0x03;
    told.profile = told.profile || item.type_() == 0x05;
  }
  return told;
}

}  // namespace

// Works on a bare status, without broadcast counters, locks or a subscriber, so what the body told
// is dropped.
void apply_broadcast(DeviceStatus& status, const byte_converter::RwBytes& body_bytes) {
  apply_items(status, body_bytes);
}

// Updates the device's status entry and copies it under the entry's lock, then looks up the
// subscriber and hands it that copy.
void on_broadcast_arrived(u128 uuid, byte_converter::RwBytes body_bytes) {
  // The status locks are all released before the subscriber is called.
  auto copy = device::with_status_entry(uuid, [&](device::StatusEntry& entry) {
    const Told told = apply_items(entry.status, body_bytes);
    // Counted under the same lock as the change itself, so a reply handler comparing counts sees
    // both or neither. If a device information was asked for at count 4 and this makes it 5, the
    // late reply no longer matches and cannot overwrite the newer layer.
    if (told.layer) ++entry.layer_broadcasts;
    if (told.profile) ++entry.profile_broadcasts;
    return entry.status;
  });
  // A broadcast for a device without a status entry changes nothing and reaches no subscriber.
  if (!copy) {
    debug_log("No status found for device " + decimal_string(uuid));
    return;
  }
  auto& tables = device::tables();
  std::optional<utility::SafeCallback<DeviceStatus>> callback;
  {
    std::lock_guard lock(tables.status_callbacks_mutex);
    auto it = tables.status_callbacks.find(uuid);
    // Copying the callback out lets the table lock go before the call, so a subscriber may change
    // its registration without deadlocking on that mutex.
    if (it != tables.status_callbacks.end()) callback = it->second;
  }
  if (callback) callback->invoke_blocking(std::move(*copy));
}

}  // namespace zuvi::api::zuvi_device::device_status

namespace zuvi::api::utility {
SafeCallbackDeviceStatus create_safe_callback_device_status(SafeCallbackDeviceStatus::SyncFunction fn) {
  return SafeCallbackDeviceStatus::from_sync(std::move(fn));
}
// An asynchronous function is what the constructor takes directly; the synchronous overload above
// goes through `from_sync`.
SafeCallbackDeviceStatus create_safe_callback_device_status(SafeCallbackDeviceStatus::AsyncFunction fn) {
  return SafeCallbackDeviceStatus(std::move(fn));
}
}  // namespace zuvi::api::utility
