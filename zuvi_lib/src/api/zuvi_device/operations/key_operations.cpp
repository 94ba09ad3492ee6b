// Key records: key bindings, advanced keys, touch keys, the gamepad and the
// Hall-sensor readings.
#include "api/zuvi_device/operations/record_exchange.hpp"
#include "zuvi/api/log.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace zuvi::api::zuvi_device::device {

using namespace operations;
using byte_converter::Bytes;

namespace {

// Index of the Hall reading: one byte per key in 0.05 mm steps, or one u16
// per key in micrometres.
constexpr std::uint8_t kHall50um = 0;
constexpr std::uint8_t kHallUm = 1;

// The index selects the unit, the payload the key. Without a key the payload is empty; key 5 sends
// the single byte 5. The test is for presence, not value, so key 0 is sent as a byte too and
// differs from passing no key.
runtime::Task<std::optional<ByteArray>> read_hall(u128 uuid, std::uint8_t index,
                                                  std::optional<std::uint8_t> key) {
  Bytes payload;
  if (key) payload.push_back(*key);
  return exchange_as<ByteArray>(uuid, cmd::kHall, index, RwBytes::new_(std::move(payload)));
}

}  // namespace

// The records come in index order, so a position in the list is the index that `set_key_info`
// takes.
runtime::Task<std::vector<KeyInfo>> ZuviDevice::get_key_infos() const {
  log::debug_log("get_key_infos");
  return read_all<KeyInfo>(uuid, cmd::kKeyInfo);
}

// The result is the record from the device's reply, not the argument handed back. It is absent
// when the device did not accept the write, so callers should keep the returned record as the
// current one.
runtime::Task<std::optional<KeyInfo>> ZuviDevice::set_key_info(std::uint8_t index, KeyInfo record) const {
  return write_record(uuid, cmd::kKeyInfo, index, std::move(record));
}

runtime::Task<std::vector<AdvancedKeyBinding>> ZuviDevice::get_advanced_keys() const {
  return read_all<AdvancedKeyBinding>(uuid, cmd::kAdvancedKey);
}

runtime::Task<std::optional<AdvancedKeyBinding>> ZuviDevice::get_advanced_key(std::uint8_t index) const {
  return read_record<AdvancedKeyBinding>(uuid, cmd::kAdvancedKey, index);
}

// Overwrites the one record at `index` and yields the device's answer, as `set_key_info` does.
runtime::Task<std::optional<AdvancedKeyBinding>> ZuviDevice::set_advanced_key(
    std::uint8_t index, AdvancedKeyBinding record) const {
  return write_record(uuid, cmd::kAdvancedKey, index, std::move(record));
}

runtime::Task<std::vector<TouchSensitivity>> ZuviDevice::get_touch_sensitivitys() const {
  return read_all<TouchSensitivity>(uuid, cmd::kTouchSensitivity);
}

runtime::Task<std::optional<TouchSensitivity>> ZuviDevice::get_touch_sensitivity(std::uint8_t index) const {
  return read_record<TouchSensitivity>(uuid, cmd::kTouchSensitivity, index);
}

runtime::Task<std::optional<TouchSensitivity>> ZuviDevice::set_touch_sensitivity(
    std::uint8_t index, TouchSensitivity record) const {
  return write_record(uuid, cmd::kTouchSensitivity, index, std::move(record));
}

// Relies on the default index 0 of `read_record`.
runtime::Task<std::optional<GamePadCfg>> ZuviDevice::get_gamepad_cfg() const {
  return read_record<GamePadCfg>(uuid, cmd::kGamepad);
}

// `write_record` has no default index, so 0 is spelled out to address the same record as the read.
runtime::Task<std::optional<GamePadCfg>> ZuviDevice::set_gamepad_cfg(GamePadCfg record) const {
  return write_record(uuid, cmd::kGamepad, 0, std::move(record));
}

// The bytes are returned unscaled: a reading of 20 means 1 mm.
runtime::Task<std::optional<ByteArray>> ZuviDevice::get_hall_50um(std::optional<std::uint8_t> key) const {
  return read_hall(uuid, kHall50um, key);
}

// Each key takes two bytes here, and the caller has to join them; 1 mm reads as 1000.
runtime::Task<std::optional<ByteArray>> ZuviDevice::get_hall_info_um(std::optional<std::uint8_t> key) const {
  return read_hall(uuid, kHallUm, key);
}

}  // namespace zuvi::api::zuvi_device::device
