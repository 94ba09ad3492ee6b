#pragma once
// ByteArray: a record of plain bytes (the replies of the hall-data queries).
#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

class ByteArray : public FullRecord<ByteArray> {
 public:
  using FullRecord::FullRecord;
  // All bytes from offset 0 to the buffer's end; a write stores the whole
  // given sequence from offset 0 when it fits.
  OptBytes data(OptBytes value = std::nullopt) const { return bytes_.vec(0, std::nullopt, std::move(value)); }
};

}  // namespace zuvi::api::zuvi_device::structures
