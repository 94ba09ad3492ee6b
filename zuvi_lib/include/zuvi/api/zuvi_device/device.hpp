#pragma once
// The device module: attachment of devices to the protocol, the request
// engine and the operations on one device (`ZuviDevice`). Every operation
// that talks to the device is asynchronous: it runs on a library worker and
// its Task completes with the result, or with an absent/false/empty result
// when the device refused, did not answer or is not attached (the cause is
// in the library log).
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
#include "zuvi/api/zuvi_device/structures/display_assets.hpp"
#include "zuvi/api/zuvi_device/structures/hid_report_header.hpp"
#include "zuvi/api/zuvi_device/structures/lcd_draw_data.hpp"
#include "zuvi/api/zuvi_device/structures/transfer_packets.hpp"
#include "zuvi/api/zuvi_device/structures/zuvi_script.hpp"
#include "zuvi/api/zuvi_device/structures/string_content.hpp"
#include "zuvi/runtime/task.hpp"
#include "zuvi/u128.hpp"

namespace zuvi::api::zuvi_device::device {

using byte_converter::RwBytes;
using structures::HidReportHeader;
using structures::StringContent;

// What a request carries and what its reply yields: a byte record or a text.
using Record = std::variant<RwBytes, StringContent>;

// An LCD screen layer; its value is the command of its draw-element list.
enum class ScreenLayer : std::uint8_t { bootup = 0x21, main = 0x22, sleep = 0x23 };

// Told the fraction of a store write done after every chunk; false stops it.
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

struct ZuviDevice {
  u128 uuid = 0;

  // Report 0x22 when the device offers the 1024-byte report, else 0x21.
  std::uint8_t get_report_id() const;
  bool has_report_id(std::uint8_t report_id) const;
  bool is_hispeed() const;
  std::optional<std::string> get_product_name() const;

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
  // The frame gathered since the last pull, and a request for the next one.
  runtime::Task<std::vector<std::uint8_t>> pull_screen_buffer(std::uint32_t len) const;

  // Attachment.
  runtime::Task<bool> is_active_mode() const;
  runtime::Task<bool> active_mode() const;
  runtime::Task<bool> passiv_mode() const;

  // Live status, without device traffic.
  DeviceStatus get_status() const;
  bool levels_updated() const;
  runtime::Task<void> sub_device_status_changed(utility::SafeCallback<DeviceStatus> callback) const;
  runtime::Task<void> unsub_device_status_changed() const;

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
