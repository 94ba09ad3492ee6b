// Single-record reads and writes: device and system information, the device
// name, the options and RF settings, the lighting records, LCD elements and
// the stored texts.
#include <algorithm>

#include "api/zuvi_device/device_registry.hpp"
#include "api/zuvi_device/operations/record_exchange.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace zuvi::api::zuvi_device::device {

using namespace operations;
using byte_converter::Bytes;

namespace {

// The layer and profile broadcasts the device's status has taken so far.
std::uint64_t layer_broadcasts(u128 uuid) {
  return with_status_entry(uuid, [](const StatusEntry& entry) { return entry.layer_broadcasts; }).value_or(0);
}
std::uint64_t profile_broadcasts(u128 uuid) {
  return with_status_entry(uuid, [](const StatusEntry& entry) { return entry.profile_broadcasts; }).value_or(0);
}

// The live function layer follows every device information the device sends
// (0 when the reply is too short to carry it), unless a layer broadcast came
// after it was asked for: the broadcast tells the newer layer.
void set_live_fn_layer(u128 uuid, const DeviceInfo& info, std::uint64_t broadcasts_when_asked) {
  const std::uint8_t layer = info.key_fn().value_or(0);
  with_status_entry(uuid, [&](StatusEntry& entry) {
    if (entry.layer_broadcasts == broadcasts_when_asked) entry.status.fn_layer = layer;
  });
}

// The live profile follows every system information the device sends, read
// or written: a profile the host selects is not broadcast, and the device's
// own profile key back to the profile it last broadcast must read as a
// change. A profile broadcast that came after the record was asked for tells
// the newer profile.
void set_live_profile(u128 uuid, const SystemInfo& info, std::uint64_t broadcasts_when_asked) {
  const auto selection = info.cfg_selection();
  if (!selection) return;
  with_status_entry(uuid, [&](StatusEntry& entry) {
    if (entry.profile_broadcasts == broadcasts_when_asked) entry.status.profile = *selection;
  });
}

runtime::Task<std::optional<SystemInfo>> system_info(runtime::Task<std::optional<SystemInfo>> pending, u128 uuid,
                                                     std::uint64_t broadcasts_when_asked) {
  auto info = co_await pending;
  if (info) set_live_profile(uuid, *info, broadcasts_when_asked);
  co_return info;
}

// The name field's text: empty when it holds none or cannot be read.
std::string name_text(const StringContent& field) { return field.str().value_or(std::string()); }

runtime::Task<std::optional<DeviceInfo>> device_info(u128 uuid) {
  const std::uint64_t broadcasts = layer_broadcasts(uuid);
  auto pending = read_record<DeviceInfo>(uuid, cmd::kDeviceInfo);
  auto info = co_await pending;
  if (info) set_live_fn_layer(uuid, *info, broadcasts);
  co_return info;
}

runtime::Task<std::optional<std::pair<std::string, std::uint64_t>>> device_name(u128 uuid) {
  auto pending = exchange(uuid, cmd::kDeviceName, 0, Record(StringContent::empty()));
  auto reply = co_await pending;
  if (!reply) co_return std::nullopt;
  const auto& field = std::get<StringContent>(*reply);
  co_return std::make_pair(name_text(field), static_cast<std::uint64_t>(field.bytes_len()));
}

runtime::Task<std::optional<std::string>> stored_name(runtime::Task<std::optional<RwBytes>> pending) {
  auto reply = co_await pending;
  if (!reply) co_return std::nullopt;
  co_return reply->str(byte_converter::kEncodingUtf16le, 0).value_or(std::string());
}

}  // namespace

runtime::Task<std::optional<DeviceInfo>> ZuviDevice::get_device_info() const { return device_info(uuid); }

runtime::Task<std::optional<DeviceInfo>> ZuviDevice::set_device_info(DeviceInfo record) const {
  return write_record(uuid, cmd::kDeviceInfo, 0, std::move(record));
}

runtime::Task<std::optional<std::pair<std::string, std::uint64_t>>> ZuviDevice::get_device_name()
    const {
  return device_name(uuid);
}

runtime::Task<std::optional<std::string>> ZuviDevice::set_device_name(std::string name,
                                                                      std::uint64_t length) const {
  Bytes field = RwBytes::from_str(byte_converter::kEncodingUtf16le, name).into_vec();
  field.resize(static_cast<std::size_t>(length), 0);
  return stored_name(exchange_record(uuid, cmd::kDeviceName, 0, RwBytes::new_(std::move(field))));
}

runtime::Task<std::optional<SystemInfo>> ZuviDevice::get_system_info() const {
  const std::uint64_t broadcasts = profile_broadcasts(uuid);
  return system_info(read_record<SystemInfo>(uuid, cmd::kSystemInfo), uuid, broadcasts);
}

runtime::Task<std::optional<SystemInfo>> ZuviDevice::set_system_info(SystemInfo record) const {
  const std::uint64_t broadcasts = profile_broadcasts(uuid);
  return system_info(write_record(uuid, cmd::kSystemInfo, 0, std::move(record)), uuid, broadcasts);
}

runtime::Task<std::optional<OptionalBytes>> ZuviDevice::get_optional_bytes() const {
  return read_record<OptionalBytes>(uuid, cmd::kOptionalBytes);
}

runtime::Task<std::optional<OptionalBytes>> ZuviDevice::set_optional_bytes(OptionalBytes record) const {
  return write_record(uuid, cmd::kOptionalBytes, 0, std::move(record));
}

runtime::Task<std::optional<RFConfig>> ZuviDevice::get_rf_config() const {
  return read_record<RFConfig>(uuid, cmd::kRfConfig);
}

runtime::Task<std::optional<RFConfig>> ZuviDevice::set_rf_config(RFConfig record) const {
  return write_record(uuid, cmd::kRfConfig, 0, std::move(record));
}

runtime::Task<std::optional<LEDInfo>> ZuviDevice::set_led_info(std::uint8_t index, LEDInfo record) const {
  return write_record(uuid, cmd::kLedInfo, index, std::move(record));
}

runtime::Task<std::optional<LedEffect>> ZuviDevice::get_led_effect() const {
  return read_record<LedEffect>(uuid, cmd::kLedEffect);
}

runtime::Task<std::optional<LedEffect>> ZuviDevice::set_led_effect(LedEffect record) const {
  return write_record(uuid, cmd::kLedEffect, 0, std::move(record));
}

runtime::Task<std::optional<AmbientLED>> ZuviDevice::get_ambient_led(std::uint8_t index) const {
  return read_record<AmbientLED>(uuid, cmd::kAmbientLed, index);
}

runtime::Task<std::optional<AmbientLED>> ZuviDevice::set_ambient_led(std::uint8_t index,
                                                                     AmbientLED record) const {
  return write_record(uuid, cmd::kAmbientLed, index, std::move(record));
}

runtime::Task<std::optional<ColorTable>> ZuviDevice::set_color_table(std::uint8_t index,
                                                                     ColorTable record) const {
  return write_record(uuid, cmd::kColorTable, index, std::move(record));
}

runtime::Task<std::optional<LcdDrawData>> ZuviDevice::set_lcd_draw_data(std::uint8_t layer_cmd,
                                                                        std::uint8_t index,
                                                                        LcdDrawData record) const {
  return write_record(uuid, layer_cmd, index, std::move(record));
}

runtime::Task<std::optional<StringContent>> ZuviDevice::set_password(std::uint8_t index,
                                                                     StringContent text) const {
  return write_text(uuid, cmd::kPassword, index, std::move(text));
}

runtime::Task<std::optional<StringContent>> ZuviDevice::set_string(std::uint8_t index,
                                                                   StringContent text) const {
  return write_text(uuid, cmd::kString, index, std::move(text));
}

runtime::Task<std::optional<StringContent>> ZuviDevice::set_script_name(std::uint8_t index,
                                                                        StringContent text) const {
  return write_text(uuid, cmd::kScriptName, index, std::move(text));
}

}  // namespace zuvi::api::zuvi_device::device
