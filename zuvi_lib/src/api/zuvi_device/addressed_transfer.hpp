#pragma once
// Addressed transfers: the stores too large for one request (script slots,
// image store, menu assets) are read and written in chunks, each carrying
// the byte address of its first byte. These run synchronously on a library
// worker; the device operations wrap them.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "zuvi/api/utility/safe_callback.hpp"
#include "zuvi/api/zuvi_device/byte_converter.hpp"
#include "zuvi/u128.hpp"

namespace zuvi::api::zuvi_device::device::transfer {

using Bytes = std::vector<std::uint8_t>;
using byte_converter::RwBytes;

inline constexpr std::uint8_t kCmdScripts = 0x1A;
inline constexpr std::uint8_t kCmdImageStore = 0x20;
inline constexpr std::uint8_t kCmdMenuAssets = 0x2B;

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

// Called after every write chunk with the fraction done; false stops the write.
using Progress = std::function<bool(float)>;

// The slot's size, 0 when the device gives none.
std::uint32_t data_len(const Region& region);

// One chunk (address and data) read at `address`; a reply that carries
// another address is not taken for it.
std::optional<Bytes> read_chunk(const Region& region, std::uint32_t address);

// The whole slot: (size, bytes). Absent when the size is unknown or not
// sane, or when any chunk cannot be had whole: a region is never handed out
// with made-up bytes in it.
std::optional<std::pair<std::uint32_t, Bytes>> read_region(const Region& region);

// Hands the sink the size (4 bytes), then each data chunk as it arrives,
// then an empty end mark (a lone empty vector when there is no size).
void stream_region(const Region& region, const utility::SafeCallbackVecU8& sink);

// Writes the whole 4096-byte blocks from the one holding `address` to the one
// holding the end of `data` (the slot's image from address 0).
bool write_region(const Region& region, const RwBytes& data, std::uint64_t address,
                  const Progress& on_progress);

}  // namespace zuvi::api::zuvi_device::device::transfer
