// ZuviDevice operations on the addressed stores and the screen buffer.
#include "api/zuvi_device/addressed_transfer.hpp"
#include "api/zuvi_device/device_registry.hpp"
#include "api/zuvi_device/operations/record_exchange.hpp"
#include "api/zuvi_device/request_engine.hpp"
#include "zuvi/api/log.hpp"
#include "zuvi/runtime/worker_pool.hpp"

namespace zuvi::api::zuvi_device::device {

using log::debug_log;
using namespace structures;
using transfer::Region;

namespace {

constexpr std::uint8_t kLastSlot = 255;

template <typename Chunk>
std::optional<Chunk> chunk_at(const Region& region, std::uint32_t address) {
  auto chunk = transfer::read_chunk(region, address);
  if (!chunk) return std::nullopt;
  return Chunk::new_(RwBytes::new_(std::move(*chunk)));
}

template <typename Whole>
std::optional<std::pair<std::uint32_t, Whole>> whole_slot(const Region& region) {
  auto read = transfer::read_region(region);
  if (!read) return std::nullopt;
  return std::make_pair(read->first, Whole::new_(RwBytes::new_(std::move(read->second))));
}

}  // namespace

runtime::Task<std::uint32_t> ZuviDevice::get_script_address_len(std::uint8_t slot) const {
  return runtime::spawn([r = Region{uuid, transfer::kCmdScripts, slot}] { return transfer::data_len(r); });
}

runtime::Task<std::optional<std::pair<std::uint32_t, ZuviScript>>> ZuviDevice::get_script(
    std::uint8_t slot) const {
  return runtime::spawn([r = Region{uuid, transfer::kCmdScripts, slot}] { return whole_slot<ZuviScript>(r); });
}

runtime::Task<std::optional<ZuviScriptPacket>> ZuviDevice::get_script_with_addr(
    std::uint8_t slot, std::uint32_t address) const {
  return runtime::spawn([r = Region{uuid, transfer::kCmdScripts, slot}, address] {
    return chunk_at<ZuviScriptPacket>(r, address);
  });
}

runtime::Task<std::vector<std::pair<std::uint32_t, ZuviScript>>> ZuviDevice::get_all_scripts() const {
  return runtime::spawn([uuid = uuid] {
    std::vector<std::pair<std::uint32_t, ZuviScript>> scripts;
    for (unsigned slot = 0; slot <= kLastSlot; ++slot) {
      auto script = whole_slot<ZuviScript>(Region{uuid, transfer::kCmdScripts, static_cast<std::uint8_t>(slot)});
      if (!script) break;
      scripts.push_back(std::move(*script));
    }
    return scripts;
  });
}

runtime::Task<bool> ZuviDevice::set_script(std::uint8_t slot, ZuviScript data, std::uint64_t address,
                                           ProgressCallback on_progress) const {
  return runtime::spawn([r = Region{uuid, transfer::kCmdScripts, slot}, data, address, on_progress] {
    return transfer::write_region(r, data.bytes(), address, on_progress);
  });
}

runtime::Task<std::uint32_t> ZuviDevice::get_display_assets_address_len(std::uint8_t slot) const {
  return runtime::spawn([r = Region{uuid, transfer::kCmdImageStore, slot}] { return transfer::data_len(r); });
}

runtime::Task<std::optional<std::pair<std::uint32_t, DisplayAssets>>> ZuviDevice::get_display_assets(
    std::uint8_t slot) const {
  return runtime::spawn([r = Region{uuid, transfer::kCmdImageStore, slot}] { return whole_slot<DisplayAssets>(r); });
}

runtime::Task<std::optional<DisplayAssetsPacket>> ZuviDevice::get_display_assets_with_addr(
    std::uint8_t slot, std::uint32_t address) const {
  return runtime::spawn([r = Region{uuid, transfer::kCmdImageStore, slot}, address] {
    return chunk_at<DisplayAssetsPacket>(r, address);
  });
}

runtime::Task<bool> ZuviDevice::set_display_assets(std::uint8_t slot, DisplayAssets data,
                                                   std::uint64_t address,
                                                   ProgressCallback on_progress) const {
  return runtime::spawn([r = Region{uuid, transfer::kCmdImageStore, slot}, data, address, on_progress] {
    return transfer::write_region(r, data.bytes(), address, on_progress);
  });
}

runtime::Task<void> ZuviDevice::get_display_assets_data_stream(
    std::uint8_t slot, utility::SafeCallbackVecU8 on_data_recv) const {
  return runtime::spawn([r = Region{uuid, transfer::kCmdImageStore, slot}, on_data_recv] {
    transfer::stream_region(r, on_data_recv);
  });
}

runtime::Task<std::optional<MenuAssetsPacket>> ZuviDevice::get_menu_assets(std::uint8_t slot) const {
  return runtime::spawn([r = Region{uuid, transfer::kCmdMenuAssets, slot}] {
    auto chunk = chunk_at<MenuAssetsPacket>(r, 0);
    transfer::data_len(r);  // the closing length query
    return chunk;
  });
}

runtime::Task<bool> ZuviDevice::set_menu_assets(std::uint8_t slot, RwBytes data, std::uint64_t address,
                                                ProgressCallback on_progress) const {
  return runtime::spawn([r = Region{uuid, transfer::kCmdMenuAssets, slot}, data, address, on_progress] {
    return transfer::write_region(r, data, address, on_progress);
  });
}

runtime::Task<std::vector<LcdDrawData>> ZuviDevice::get_lcd_draw_datas(ScreenLayer layer) const {
  return operations::read_all_async<LcdDrawData>(uuid, static_cast<std::uint8_t>(layer));
}

runtime::Task<std::vector<std::uint8_t>> ZuviDevice::pull_screen_buffer(std::uint32_t len) const {
  return runtime::spawn([uuid = uuid, len] {
    auto decoder = find_decoder(uuid);
    if (!decoder) {
      debug_log("No codec found for device");
      return std::vector<std::uint8_t>{};
    }
    auto frame = decoder->resized_screen_buffer(len);
    auto request = report_codec::encode_message(engine::get_report_id(uuid), report_codec::kEchoRequest,
                                                report_codec::kCmdScreenBuffer, 0, {}, 0);
    if (!request)
      debug_log("Pull screen buffer: Encode report failed: " + request.error().to_string());
    else if (!engine::send_hid_report(uuid, *request))
      debug_log("Pull screen buffer: Send report failed");
    return frame;
  });
}

}  // namespace zuvi::api::zuvi_device::device
