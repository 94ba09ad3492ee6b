#pragma once
// The body of a device broadcast: a sequence of typed items.
#include <string>
#include <vector>

#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

// One item: a type byte, for types 0xE0-0xFF a length byte, then the data.
class BroadCastData : public RecordBase {
 public:
  using RecordBase::RecordBase;

  OptU8 type_(OptU8 value = {}) const { return bytes_.u8(0, value); }
  // The whole item's length. For a length byte of 255 the item is 256 bytes,
  // which does not fit the result: it reads as 0.
  OptU8 len() const;
  OptBytes data(OptBytes value = {}) const;
  std::optional<bool> should_skip_first_byte() const;
  Result<std::string> type_str() const;
};

class BroadCast : public FullRecord<BroadCast> {
 public:
  using FullRecord::FullRecord;
  // The items, up to the first type 0x00, after the first type 0xE1, or up to
  // an item that runs past the body. Every item advances the walk by at
  // least two bytes, so no body can make it stall.
  std::vector<BroadCastData> data() const;
};

// The protocol's name of an item type ("Unknown" for unlisted types).
const char* broadcast_type_name(std::uint8_t type);

}  // namespace zuvi::api::zuvi_device::structures
