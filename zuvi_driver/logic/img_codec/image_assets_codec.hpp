#pragma once
// The display image record codec: pictures to device records and back.
//
// Records have data type 6 (colour tables and runs, with one shared table
// or, for animations of many colours, one table per frame) or 2 (raw 16-bit
// pixels); the encoder writes whichever of them is smallest. Neither
// direction throws: a failure is printed ("Encode error: ...",
// "Decode error: ...") and the result is nothing. Both run on the calling
// thread; a caller that must not wait runs them on a worker.
#include <optional>

#include "logic/img_codec/picture.hpp"
#include "zuvi/api/zuvi_device/structures/display_data.hpp"

class ImageAssetsCodec {
 public:
  using DisplayData = zuvi::api::zuvi_device::structures::DisplayData;

  static std::optional<DisplayData> encodeDisplayData(const Picture& picture);
  // The record's picture: an animation with the stored durations when the
  // record has more than one frame.
  static std::optional<Picture> decode(const DisplayData& record);
};
