// The walk over a device broadcast's body, the reading of its items and the
// device status kept from them. Input: the body (the joined payload of a
// broadcast message).
#include <cstdint>

#include "fuzz_support.hpp"
#include "zuvi/api/zuvi_device/device_status.hpp"
#include "zuvi/api/zuvi_device/structures/broadcast.hpp"

using zuvi::api::zuvi_device::byte_converter::Bytes;
using zuvi::api::zuvi_device::byte_converter::RwBytes;
using zuvi::api::zuvi_device::structures::BroadCast;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zuvi_fuzz::silence_standard_output();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto body = BroadCast::new_(RwBytes::new_({data, data + size}));
  std::size_t walked = 0;
  for (const auto& item : body.data()) {
    // Items are windows onto the body, back to back from its start.
    const RwBytes view = item.bytes();
    zuvi_fuzz::require(view.offset() == walked && view.offset() + view.len() <= size);
    walked += view.len();
    (void)item.type_str();
    (void)item.len();
    (void)item.should_skip_first_byte();
    if (auto bytes = item.data()) (void)item.data(*bytes);  // written back unchanged
  }
  zuvi_fuzz::require(body.into_vec() == Bytes(data, data + size));

  using namespace zuvi::api::zuvi_device::device_status;
  DeviceStatus status;
  apply_broadcast(status, body.bytes());
  zuvi_fuzz::require(status.levels_index < kLevelRingSize && status.levels_zeros <= 8);
  return 0;
}
