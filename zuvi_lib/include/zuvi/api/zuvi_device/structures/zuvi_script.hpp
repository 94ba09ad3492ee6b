#pragma once
// ZuviScript: the byte image of one whole script slot, as read from the
// device or to be written to it. Its layout belongs to the script language.
#include <cstddef>

#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

class ZuviScript : public FullRecord<ZuviScript> {
 public:
  using FullRecord::FullRecord;
  // The image's length in bytes.
  std::size_t len() const { return bytes_.len(); }
};

}  // namespace zuvi::api::zuvi_device::structures
