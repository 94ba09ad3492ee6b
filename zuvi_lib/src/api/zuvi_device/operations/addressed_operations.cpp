// ZuviDevice operations on the addressed stores and the screen buffer.
#include "api/zuvi_device/addressed_transfer.hpp"
#include "api/zuvi_device/device_registry.hpp"
#include "api/zuvi_device/operations/record_exchange.hpp"
#include "api/zuvi_device/request_engine.hpp"
#include "zuvi/api/log.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace zuvi::api::zuvi_device::device {

using log::debug_log;
using namespace structures;
using transfer::Region;

namespace {

constexpr std::uint8_t kLastSlot = 255;

// Reads the single chunk at `address` and wraps its bytes as a `Chunk`. A failed read stays absent
// and is never turned into an empty record. The region is taken by value, so the suspended
// coroutine owns its copy.
template <typename Chunk>
runtime::Task<std::optional<Chunk>> chunk_at(Region region, std::uint32_t address) {
  auto pending = transfer::get_addressable_data_with_addr(region, address);
  auto chunk = co_await pending;
  if (!chunk) co_return std::nullopt;
  co_return Chunk::new_(RwBytes::new_(std::move(*chunk)));
}

// Reads a whole region and wraps its bytes as a `Whole`; the number that `read_region` returned
// with them is passed through unchanged as the pair's first member.
template <typename Whole>
runtime::Task<std::optional<std::pair<std::uint32_t, Whole>>> whole_slot(Region region) {
  auto pending = transfer::read_region(region);
  auto read = co_await pending;
  if (!read) co_return std::nullopt;
  co_return std::make_pair(read->first, Whole::new_(RwBytes::new_(std::move(read->second))));
}

// Takes the uuid by value instead of being a member coroutine, so the task does not depend on the
// `ZuviDevice` object outliving it.
runtime::Task<std::vector<std::pair<std::uint32_t, ZuviScript>>> all_scripts(u128 uuid) {
  std::vector<std::pair<std::uint32_t, ZuviScript>> scripts;
  // The counter is wider than the slot number: a `std::uint8_t` would wrap from 255 to 0 and the
  // loop would never end.
  for (unsigned slot = 0; slot <= kLastSlot; ++slot) {
    auto pending = whole_slot<ZuviScript>(Region{uuid, cmd::kScripts, static_cast<std::uint8_t>(slot)});
    auto script = co_await pending;
    // The first slot that cannot be read ends the list, so position n always holds slot n. The
    // caller cannot tell a failed read from the end of the scripts.
    if (!script) break;
    scripts.push_back(std::move(*script));
  }
  co_return scripts;
}

runtime::Task<std::optional<MenuAssetsPacket>> menu_assets(Region region) {
  auto pending = chunk_at<MenuAssetsPacket>(region, 0);
  auto chunk = co_await pending;
  // Sent whether or not the chunk arrived. Its result is discarded, but it is awaited, so the task
  // completes only after the query has.
  auto closing = transfer::get_addressable_data_len(region);  // the closing length query
  co_await closing;
  co_return chunk;
}

}  // namespace

runtime::Task<std::uint32_t> ZuviDevice::get_script_address_len(std::uint8_t slot) const {
  return transfer::get_addressable_data_len(Region{uuid, cmd::kScripts, slot});
}

runtime::Task<std::optional<std::pair<std::uint32_t, ZuviScript>>> ZuviDevice::get_script(
    std::uint8_t slot) const {
  return whole_slot<ZuviScript>(Region{uuid, cmd::kScripts, slot});
}

// Returns one packet of the script, whereas `get_script` reads the slot's whole region.
runtime::Task<std::optional<ZuviScriptPacket>> ZuviDevice::get_script_with_addr(
    std::uint8_t slot, std::uint32_t address) const {
  return chunk_at<ZuviScriptPacket>(Region{uuid, cmd::kScripts, slot}, address);
}

runtime::Task<std::vector<std::pair<std::uint32_t, ZuviScript>>> ZuviDevice::get_all_scripts() const {
  return all_scripts(uuid);
}

runtime::Task<bool> ZuviDevice::set_script(std::uint8_t slot, ZuviScript data, std::uint64_t address,
                                           ProgressCallback on_progress) const {
  return transfer::write_region(Region{uuid, cmd::kScripts, slot}, data.bytes(), address,
                                std::move(on_progress));
}

runtime::Task<std::uint32_t> ZuviDevice::get_display_assets_address_len(std::uint8_t slot) const {
  return transfer::get_addressable_data_len(Region{uuid, cmd::kImageStore, slot});
}

runtime::Task<std::optional<std::pair<std::uint32_t, DisplayAssets>>> ZuviDevice::get_display_assets(
    std::uint8_t slot) const {
  return whole_slot<DisplayAssets>(Region{uuid, cmd::kImageStore, slot});
}

runtime::Task<std::optional<DisplayAssetsPacket>> ZuviDevice::get_display_assets_with_addr(
    std::uint8_t slot, std::uint32_t address) const {
  return chunk_at<DisplayAssetsPacket>(Region{uuid, cmd::kImageStore, slot}, address);
}

runtime::Task<bool> ZuviDevice::set_display_assets(std::uint8_t slot, DisplayAssets data,
                                                   std::uint64_t address,
                                                   ProgressCallback on_progress) const {
  return transfer::write_region(Region{uuid, cmd::kImageStore, slot}, data.bytes(), address,
                                std::move(on_progress));
}

// The data reaches the caller only through `on_data_recv`; the task itself carries no value.
runtime::Task<void> ZuviDevice::get_display_assets_data_stream(
    std::uint8_t slot, utility::SafeCallbackVecU8 on_data_recv) const {
  return transfer::stream_region(Region{uuid, cmd::kImageStore, slot}, std::move(on_data_recv));
}

runtime::Task<std::optional<MenuAssetsPacket>> ZuviDevice::get_menu_assets(std::uint8_t slot) const {
  return menu_assets(Region{uuid, cmd::kMenuAssets, slot});
}

// The data is already raw bytes, so it is moved straight into the transfer with no record to
// unwrap.
runtime::Task<bool> ZuviDevice::set_menu_assets(std::uint8_t slot, RwBytes data, std::uint64_t address,
                                                ProgressCallback on_progress) const {
  return transfer::write_region(Region{uuid, cmd::kMenuAssets, slot}, std::move(data), address,
                                std::move(on_progress));
}

// The layer's numeric value is used directly as the command byte, so the `ScreenLayer` values must
// stay equal to the device's commands.
runtime::Task<std::vector<LcdDrawData>> ZuviDevice::get_lcd_draw_datas(ScreenLayer layer) const {
  return operations::read_all<LcdDrawData>(uuid, static_cast<std::uint8_t>(layer));
}

// Returns what the decoder holds now and asks for the next frame, without waiting for it. The task
// is therefore ready at once, and a caller polling for frames sees the answer to one pull in a
// later one.
runtime::Task<std::vector<std::uint8_t>> ZuviDevice::pull_screen_buffer(std::uint32_t len) const {
  auto channel = find_channel(uuid);
  if (!channel) {
    log::warning_log("No codec found for device");
    return runtime::Task<std::vector<std::uint8_t>>::ready();
  }
  // Taken before the request is sent, so the result does not depend on how fast the device
  // answers.
  auto frame = channel->decoder->resized_screen_buffer(len);
  // The request of an earlier pull has not gone out yet: it asks for the
  // same next frame.
  if (channel->screen_pull_waiting->exchange(true))
    return runtime::Task<std::vector<std::uint8_t>>::ready(std::move(frame));
  // Only the pull that turned the flag from false to true gets here, even when several run at
  // once. It must see the flag cleared on every path, or no later pull would send a request.
  auto request = report_codec::encode_report(engine::get_report_id(uuid), report_codec::kEchoRequest,
                                             cmd::kScreenBuffer, 0, {}, 0);
  if (!request) {
    log::warning_log("Pull screen buffer: Encode report failed: " + request.error().to_string());
    // No message reached the wire, so no send callback will clear the flag.
    channel->screen_pull_waiting->store(false);
  } else {
    // The next frame arrives as screen-buffer replies, spliced in by the decoder.
    channel->wire->send(OutgoingMessage{std::move(*request), {},
                                       [waiting = channel->screen_pull_waiting](bool sent) {
                                         // The lambda shares ownership of the flag, so it stays
                                         // valid if the channel is dropped first. It clears once
                                         // sending has ended, not when the reply arrives, so
                                         // another request may be queued while replies are still
                                         // coming in.
                                         waiting->store(false);
                                         if (!sent) debug_log("Pull screen buffer: Send report failed");
                                       }});
  }
  // An encoding failure costs only the next request; the frame already taken is still returned.
  return runtime::Task<std::vector<std::uint8_t>>::ready(std::move(frame));
}

}  // namespace zuvi::api::zuvi_device::device
