#pragma once
// The device module: attachment of devices to the protocol, the request
// engine and the operations on one device (`ZuviDevice`). Every operation
// that talks to the device is asynchronous: its first request goes out from
// the calling thread (or waits, queued, behind the message being written to
// the device), each later step runs on the device's reader thread as the
// replies come in, and its Task completes with the result, or with an
// absent/false/empty result when the device refused, did not answer or is
// not attached (the cause is in the library log). Progress and data
// callbacks run on library workers, in order.
#include <chrono>
#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "zuvi/api/utility/safe_callback.hpp"
#include "zuvi/api/zuvi_device/device_status.hpp"
#include "zuvi/api/zuvi_device/structures/ambient_led.hpp"
#include "zuvi/api/zuvi_device/structures/analog_key_info.hpp"
#include "zuvi/api/zuvi_device/structures/byte_array.hpp"
#include "zuvi/api/zuvi_device/structures/color_table.hpp"
#include "zuvi/api/zuvi_device/structures/device_info.hpp"
#include "zuvi/api/zuvi_device/structures/display_assets.hpp"
#include "zuvi/api/zuvi_device/structures/gamepad_touch.hpp"
#include "zuvi/api/zuvi_device/structures/hid_report_header.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"
#include "zuvi/api/zuvi_device/structures/lcd_draw_data.hpp"
#include "zuvi/api/zuvi_device/structures/led_effect.hpp"
#include "zuvi/api/zuvi_device/structures/led_info.hpp"
#include "zuvi/api/zuvi_device/structures/optional_bytes.hpp"
#include "zuvi/api/zuvi_device/structures/rf_config.hpp"
#include "zuvi/api/zuvi_device/structures/string_content.hpp"
#include "zuvi/api/zuvi_device/structures/transfer_packets.hpp"
#include "zuvi/api/zuvi_device/structures/zuvi_script.hpp"
#include "zuvi/runtime/task.hpp"
#include "zuvi/u128.hpp"

namespace zuvi::api::zuvi_device::device {

using byte_converter::RwBytes;
using structures::AdvancedKeyBinding;
using structures::AmbientLED;
using structures::AnalogKeyInfo;
using structures::AnalogKeyInfo2;
using structures::ByteArray;
using structures::ColorTable;
using structures::DeviceInfo;
using structures::GamePadCfg;
using structures::HidReportHeader;
using structures::KeyInfo;
using structures::LcdDrawData;
using structures::LedEffect;
using structures::LEDInfo;
using structures::OptionalBytes;
using structures::RFConfig;
using structures::StringContent;
using structures::SystemInfo;
using structures::TouchSensitivity;

// What a request carries and what its reply yields: a byte record or a text.
using Record = std::variant<RwBytes, StringContent>;

// An LCD screen layer; its value is the command of its draw-element list.
enum class ScreenLayer : std::uint8_t { bootup = 0x21, main = 0x22, sleep = 0x23 };

// Told the fraction of a store write done after every chunk; false stops it
// (at the next chunk: it runs beside the transfer, on a library worker).
using ProgressCallback = std::function<bool(float)>;

// Time limits of an exchange. The defaults are the protocol's; tests may
// shorten them with set_timing.
struct Timing {
  std::chrono::milliseconds write_limit{1000};
  std::chrono::milliseconds reply_limit{8000};
  std::chrono::milliseconds report_id_probe_window{2000};
};
void set_timing(Timing timing);
Timing timing();

// Why lock_device or unlock_device refused a password before sending it.
enum class PasswordError {
  NotAscii,   // the record's encoding byte is not 4 (UTF-8, ASCII passwords)
  BadLength,  // its content is shorter than 4 bytes, or longer than 32 bytes
              // before the one terminating zero it may end with
};
// "Password must be ASCII", "Password length must be between 4 and 32".
const char* password_error_text(PasswordError error);

struct ZuviDevice {
  u128 uuid = 0;

  // Report 0x22 when the device offers the 1024-byte report, else 0x21.
  std::uint8_t get_report_id() const;
  bool has_report_id(std::uint8_t report_id) const;
  bool is_hispeed() const;
  std::optional<std::string> get_product_name() const;
  static ZuviDevice from_uuid(u128 uuid) { return ZuviDevice{uuid}; }
  // The USB ids as the HID transport reports them; absent when it cannot.
  std::optional<std::uint16_t> vid() const;
  std::optional<std::uint16_t> pid() const;

  // The request engine.
  runtime::Task<Result<void>> send_hid_report(std::vector<std::vector<std::uint8_t>> reports) const;
  runtime::Task<std::optional<std::pair<HidReportHeader, Record>>> request_with_header(
      std::uint8_t report_id, std::uint8_t echo, std::uint8_t cmd, std::uint8_t index,
      Record data) const;
  runtime::Task<std::optional<Record>> request(std::uint8_t report_id, std::uint8_t echo,
                                               std::uint8_t cmd, std::uint8_t index,
                                               Record data) const;
  // Every item of a command, index 0 up; text items when `text_records`.
  runtime::Task<std::vector<Record>> request_all_index(std::uint8_t report_id, std::uint8_t cmd,
                                                       bool text_records = false) const;

  // Addressed stores: script slots, image store, menu assets, screen buffer.
  // Reads of a whole slot answer absent unless every byte was read.
  runtime::Task<std::uint32_t> get_script_address_len(std::uint8_t slot) const;
  runtime::Task<std::optional<std::pair<std::uint32_t, structures::ZuviScript>>> get_script(
      std::uint8_t slot) const;
  runtime::Task<std::optional<structures::ZuviScriptPacket>> get_script_with_addr(
      std::uint8_t slot, std::uint32_t address) const;
  runtime::Task<std::vector<std::pair<std::uint32_t, structures::ZuviScript>>> get_all_scripts() const;
  runtime::Task<bool> set_script(std::uint8_t slot, structures::ZuviScript data, std::uint64_t address,
                                 ProgressCallback on_progress) const;
  runtime::Task<std::uint32_t> get_display_assets_address_len(std::uint8_t slot) const;
  runtime::Task<std::optional<std::pair<std::uint32_t, structures::DisplayAssets>>> get_display_assets(
      std::uint8_t slot) const;
  runtime::Task<std::optional<structures::DisplayAssetsPacket>> get_display_assets_with_addr(
      std::uint8_t slot, std::uint32_t address) const;
  runtime::Task<bool> set_display_assets(std::uint8_t slot, structures::DisplayAssets data,
                                         std::uint64_t address, ProgressCallback on_progress) const;
  // Hands the sink the slot's size, its chunks in order and an empty end mark.
  runtime::Task<void> get_display_assets_data_stream(std::uint8_t slot,
                                                     utility::SafeCallbackVecU8 on_data_recv) const;
  runtime::Task<std::optional<structures::MenuAssetsPacket>> get_menu_assets(std::uint8_t slot) const;
  runtime::Task<bool> set_menu_assets(std::uint8_t slot, RwBytes data, std::uint64_t address,
                                      ProgressCallback on_progress) const;
  runtime::Task<std::vector<structures::LcdDrawData>> get_lcd_draw_datas(ScreenLayer layer) const;
  // The frame gathered since the last pull, and a request for the next one
  // (none while an earlier pull's request is still waiting to go out).
  runtime::Task<std::vector<std::uint8_t>> pull_screen_buffer(std::uint32_t len) const;

  // Attachment.
  runtime::Task<bool> is_active_mode() const;
  runtime::Task<bool> active_mode() const;
  runtime::Task<bool> passiv_mode() const;

  // Live status, without device traffic.
  DeviceStatus get_status() const;
  bool levels_updated() const;
  // How many reports the device has answered requests with since it was
  // attached (0 when it is not): while it grows, the device keeps answering.
  std::uint64_t replies_received() const;
  runtime::Task<void> sub_device_status_changed(utility::SafeCallback<DeviceStatus> callback) const;
  runtime::Task<void> unsub_device_status_changed() const;

  // ---- Single records (operations/record_operations.cpp) ----
  // Each read completes with a new record over the device's reply, each write
  // with the record the device answered; absent when the device refused, did
  // not answer or is not attached. A written record is only read.
  //
  // A device information sets the live function layer
  // (DeviceStatus::fn_layer) from the reply, a system information read or
  // written the live profile (DeviceStatus::profile), unless the device
  // broadcast a newer one meanwhile.
  runtime::Task<std::optional<DeviceInfo>> get_device_info() const;
  runtime::Task<std::optional<DeviceInfo>> set_device_info(DeviceInfo record) const;
  // The name and the length of the device's name field in bytes; the name is
  // empty when the field holds none.
  runtime::Task<std::optional<std::pair<std::string, std::uint64_t>>> get_device_name() const;
  // Writes the name as UTF-16LE into a field of `length` bytes (zero-padded
  // or cut) and completes with the name the device stored ("" for none).
  runtime::Task<std::optional<std::string>> set_device_name(std::string name,
                                                            std::uint64_t length) const;
  runtime::Task<std::optional<SystemInfo>> get_system_info() const;
  runtime::Task<std::optional<SystemInfo>> set_system_info(SystemInfo record) const;
  runtime::Task<std::optional<OptionalBytes>> get_optional_bytes() const;
  runtime::Task<std::optional<OptionalBytes>> set_optional_bytes(OptionalBytes record) const;
  runtime::Task<std::optional<RFConfig>> get_rf_config() const;
  runtime::Task<std::optional<RFConfig>> set_rf_config(RFConfig record) const;
  runtime::Task<std::optional<LEDInfo>> set_led_info(std::uint8_t index, LEDInfo record) const;
  runtime::Task<std::optional<LedEffect>> get_led_effect() const;
  runtime::Task<std::optional<LedEffect>> set_led_effect(LedEffect record) const;
  runtime::Task<std::optional<AmbientLED>> get_ambient_led(std::uint8_t index) const;
  runtime::Task<std::optional<AmbientLED>> set_ambient_led(std::uint8_t index, AmbientLED record) const;
  runtime::Task<std::optional<ColorTable>> set_color_table(std::uint8_t index, ColorTable record) const;
  // One element of an LCD screen layer; `layer_cmd` is the layer's command
  // (0x21 boot-up, 0x22 main, 0x23 sleep) and is sent as it is.
  runtime::Task<std::optional<LcdDrawData>> set_lcd_draw_data(std::uint8_t layer_cmd, std::uint8_t index,
                                                              LcdDrawData record) const;
  // Texts are sent with their encoding byte; a reply's UTF-8 text (status 0)
  // comes back with encoding byte 4.
  runtime::Task<std::optional<StringContent>> set_password(std::uint8_t index,
                                                           StringContent text) const;
  runtime::Task<std::optional<StringContent>> set_string(std::uint8_t index, StringContent text) const;
  runtime::Task<std::optional<StringContent>> set_script_name(std::uint8_t index,
                                                              StringContent text) const;

  // ---- Record lists (operations/list_operations.cpp) ----
  // Every record of a kind, index 0 up; position = device index. A list ends
  // at the first refused index, after index 254 or after 8 unanswered tries
  // of one index. Texts whose reply status is 0 carry encoding byte 4.
  runtime::Task<std::vector<StringContent>> get_passwords() const;
  runtime::Task<std::vector<StringContent>> get_strings() const;
  runtime::Task<std::vector<StringContent>> get_script_names() const;
  runtime::Task<std::vector<LEDInfo>> get_led_infos() const;
  runtime::Task<std::vector<ColorTable>> get_color_tables() const;
  runtime::Task<std::vector<AmbientLED>> get_ambient_leds() const;

  // ---- Keys (operations/key_operations.cpp) ----
  runtime::Task<std::vector<KeyInfo>> get_key_infos() const;
  runtime::Task<std::optional<KeyInfo>> set_key_info(std::uint8_t index, KeyInfo record) const;
  runtime::Task<std::vector<AdvancedKeyBinding>> get_advanced_keys() const;
  runtime::Task<std::optional<AdvancedKeyBinding>> get_advanced_key(std::uint8_t index) const;
  runtime::Task<std::optional<AdvancedKeyBinding>> set_advanced_key(std::uint8_t index,
                                                                    AdvancedKeyBinding record) const;
  runtime::Task<std::vector<TouchSensitivity>> get_touch_sensitivitys() const;
  runtime::Task<std::optional<TouchSensitivity>> get_touch_sensitivity(std::uint8_t index) const;
  runtime::Task<std::optional<TouchSensitivity>> set_touch_sensitivity(std::uint8_t index,
                                                                       TouchSensitivity record) const;
  runtime::Task<std::optional<GamePadCfg>> get_gamepad_cfg() const;
  runtime::Task<std::optional<GamePadCfg>> set_gamepad_cfg(GamePadCfg record) const;
  // Hall-sensor travel of every key (or of `key`): one byte per key in
  // 0.05 mm steps, or (info_um) one u16 per key in micrometres.
  runtime::Task<std::optional<ByteArray>> get_hall_50um(std::optional<std::uint8_t> key) const;
  runtime::Task<std::optional<ByteArray>> get_hall_info_um(std::optional<std::uint8_t> key) const;

  // ---- Analog keys (operations/analog_key_operations.cpp) ----
  // Version-1 records as the device holds them, without conversion.
  runtime::Task<std::optional<AnalogKeyInfo>> get_analog_key_info(std::uint8_t index) const;
  runtime::Task<std::optional<AnalogKeyInfo>> set_analog_key_info(std::uint8_t index,
                                                                  AnalogKeyInfo record) const;
  runtime::Task<std::vector<AnalogKeyInfo>> get_analog_key_infos() const;
  // Version-2 records on every device. `legacy_version` (the firmware version
  // of a device that speaks version 1 only) makes them travel as version-1
  // records, converted both ways for that version. Index 255 addresses every
  // key at once.
  runtime::Task<std::optional<AnalogKeyInfo2>> get_analog_key_info2(
      std::uint8_t index, std::optional<std::uint16_t> legacy_version) const;
  runtime::Task<std::optional<AnalogKeyInfo2>> set_analog_key_info2(
      std::uint8_t index, AnalogKeyInfo2 record, std::optional<std::uint16_t> legacy_version) const;
  // A version-1 record that cannot be converted ends the list there.
  runtime::Task<std::vector<AnalogKeyInfo2>> get_analog_key_infos2(
      std::optional<std::uint16_t> legacy_version) const;

  // ---- System commands and lock (operations/system_operations.cpp) ----
  // Makes the device store every setting written so far; true when it confirmed.
  runtime::Task<bool> save_all() const;
  // Restart, factory reset, restart into the bootloader. True when the device
  // accepted, or went silent once the command was out (it restarts without
  // answering); false when it refused, is not attached or the command could
  // not be sent.
  runtime::Task<bool> reboot() const;
  runtime::Task<bool> recovery() const;
  runtime::Task<bool> into_bootloader() const;
  // The password record: encoding byte 4 and 4 to 32 content bytes (the
  // program's terminating zero included). A record outside these rules is
  // refused with its PasswordError and nothing is sent; otherwise true when
  // the device accepted. No password byte is logged.
  runtime::Task<Result<bool, PasswordError>> lock_device(StringContent password) const;
  runtime::Task<Result<bool, PasswordError>> unlock_device(StringContent password) const;

  // ---- Test mode (operations/test_mode_operations.cpp) ----
  // The device's key status bitmap as it sent it; absent when the read failed
  // (an empty sequence is an empty answer).
  runtime::Task<std::optional<std::vector<std::uint8_t>>> get_key_phyical_status() const;
  // Sends the bitmap unchanged; true when the device accepted it.
  runtime::Task<bool> set_key_phyical_status(std::vector<std::uint8_t> bitmap) const;
  // One LED status record (index 0 when none is given), raw bytes both ways.
  runtime::Task<std::optional<ByteArray>> get_led_status(std::optional<std::uint8_t> index) const;
  runtime::Task<std::optional<ByteArray>> set_led_status(std::uint8_t index, RwBytes bytes) const;
  // How many LED status records the device answers for (0 to 255).
  runtime::Task<std::uint8_t> get_led_index_count() const;

  bool operator==(const ZuviDevice&) const = default;
};

// Module start-up: attaches every device the HID transport finds.
runtime::Task<void> init_app();
runtime::Task<void> init_zuvi_device();
runtime::Task<void> sub_connection_changed(utility::SafeCallback2U128Bool callback);
runtime::Task<void> unsub_connection_changed(utility::SafeCallback2U128Bool callback);
runtime::Task<std::vector<u128>> get_device_list();

// Reports the device sends, routed to its receive decoder.
void on_report_arrived(u128 uuid, std::vector<std::uint8_t> report);

}  // namespace zuvi::api::zuvi_device::device

namespace zuvi::api::zuvi_device {
using device::ZuviDevice;
}
