// The whole-record image decoder, which turns a display image record read
// from the device's image store into a picture. Input: the record.
#include <cstdint>

#include "fuzz_support.hpp"
#include "logic/img_codec/image_assets_codec.hpp"

using zuvi::api::zuvi_device::byte_converter::RwBytes;
using zuvi::api::zuvi_device::structures::DisplayData;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zuvi_fuzz::silence_standard_output();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto record = DisplayData::new_(RwBytes::new_({data, data + size}));
  const auto picture = ImageAssetsCodec::decode(record);
  if (!picture) return 0;
  zuvi_fuzz::require(picture->frames.size() == record.frame_number().value_or(0));
  for (const PictureFrame& frame : picture->frames) zuvi_fuzz::require(frame.image.size() == picture->size);
  return 0;
}
