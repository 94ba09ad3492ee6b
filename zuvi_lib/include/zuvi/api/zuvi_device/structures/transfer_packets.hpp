#pragma once
// Addressed chunks of the stores too large for one request (script slots,
// the LCD image store, the menu asset store) and of the LCD frame buffer: a
// u32 address, the position of the chunk's first data byte within the slot
// (or frame buffer), then the data up to the end of the buffer. A read
// request carries a bare address; the address 0xFFFFFFFF asks for the
// slot's length instead.
#include <optional>
#include <utility>

#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

template <typename Self>
class AddressedChunk : public FullRecord<Self> {
 public:
  using FullRecord<Self>::FullRecord;

  // Every byte from 4 to the end of the buffer; a write stores the whole
  // given sequence from 4 when it fits.
  OptBytes data(OptBytes value = std::nullopt) const { return this->bytes_.vec(4, std::nullopt, std::move(value)); }

 protected:
  OptU32 chunk_address(OptU32 value) const { return this->bytes_.u32(0, value); }
};

// A chunk of a script slot (command 0x1A, index = slot).
class ZuviScriptPacket : public AddressedChunk<ZuviScriptPacket> {
 public:
  using AddressedChunk::AddressedChunk;
  OptU32 address(OptU32 value = std::nullopt) const { return chunk_address(value); }
};

// A chunk of an LCD image-store slot (command 0x20, index = slot).
class DisplayAssetsPacket : public AddressedChunk<DisplayAssetsPacket> {
 public:
  using AddressedChunk::AddressedChunk;
  // Two names for the one address field.
  OptU32 addr(OptU32 value = std::nullopt) const { return chunk_address(value); }
  OptU32 address(OptU32 value = std::nullopt) const { return chunk_address(value); }
};

// A chunk of a menu-asset slot (command 0x2B, index = slot).
class MenuAssetsPacket : public AddressedChunk<MenuAssetsPacket> {
 public:
  using AddressedChunk::AddressedChunk;
  // Two names for the one address field.
  OptU32 addr(OptU32 value = std::nullopt) const { return chunk_address(value); }
  OptU32 address(OptU32 value = std::nullopt) const { return chunk_address(value); }
};

// A chunk of the device's LCD frame buffer (replies of command 0x25).
class ScreenBuffer : public AddressedChunk<ScreenBuffer> {
 public:
  using AddressedChunk::AddressedChunk;
  OptU32 addr(OptU32 value = std::nullopt) const { return chunk_address(value); }
};

}  // namespace zuvi::api::zuvi_device::structures
