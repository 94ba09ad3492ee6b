#pragma once
// Addressed transfers: the stores too large for one request (script slots,
// image store, menu assets) are read and written in chunks, each carrying
// the byte address of its first byte. A transfer is driven by the replies:
// each chunk goes out from the thread that checked the reply before it
// (usually the device's reader), so no thread hand-off sits between chunks.
// Progress and data go to the program from pool workers, in order.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "zuvi/api/utility/safe_callback.hpp"
#include "zuvi/api/zuvi_device/byte_converter.hpp"
#include "zuvi/runtime/task.hpp"
#include "zuvi/u128.hpp"

namespace zuvi::api::zuvi_device::device::transfer {

using Bytes = std::vector<std::uint8_t>;
using byte_converter::RwBytes;


inline constexpr std::size_t kBlockSize = 4096;
inline constexpr int kChunkTries = 3;
// No store of these devices comes near this; a larger size is a broken reply.
inline constexpr std::uint32_t kMaxRegionSize = 64u << 20;

// One slot of one store of one device.
struct Region {
  u128 uuid;
  std::uint8_t cmd;
  std::uint8_t slot;
};

// Told the fraction done after every write chunk; false stops the write. It
// runs on a pool worker, so a stop takes effect at the next chunk.
using Progress = std::function<bool(float)>;

// The slot's size, 0 when the device gives none.
runtime::Task<std::uint32_t> get_addressable_data_len(Region region);

// One chunk (address and data) read at `address`; a reply that carries
// another address is not taken for it.
runtime::Task<std::optional<Bytes>> get_addressable_data_with_addr(Region region, std::uint32_t address);

// The whole slot: (size, bytes). Absent when the size is unknown or not
// sane, or when any chunk cannot be had whole: a region is never handed out
// with made-up bytes in it.
runtime::Task<std::optional<std::pair<std::uint32_t, Bytes>>> read_region(Region region);

// Hands the sink the size (4 bytes), then each data chunk as it arrives,
// then an empty end mark (a lone empty vector when there is no size). The
// task completes after the sink's last call.
runtime::Task<void> stream_region(Region region, utility::SafeCallbackVecU8 sink);

// Writes the whole 4096-byte blocks from the one holding `address` to the one
// holding the end of `data` (the slot's image from address 0). The task
// completes after the last progress call.
runtime::Task<bool> write_region(Region region, RwBytes data, std::uint64_t address, Progress on_progress);

}  // namespace zuvi::api::zuvi_device::device::transfer
