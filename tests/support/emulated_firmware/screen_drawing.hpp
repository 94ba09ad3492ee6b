#pragma once
// The LCD of an emulated device: its firmware draws the element list of the
// layer the screen shows into its frame buffer, element after element in
// slot order, as RGB565 pixels stored low byte first. The drawing is the
// device's own and kept simple: filled rectangles, a small block font for
// texts and counters, a framed box for each built-in widget, and the first
// frame of a picture from its image stores. Element records are read as the
// firmware lays them out, never through the library's records.
#include <cstdint>
#include <functional>
#include <vector>

#include "support/emulated_hid/emulated_hid_backend.hpp"

namespace zuvi::testing {

struct ScreenScene {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::vector<Bytes> elements;  // the shown layer's records, in slot order
  std::uint8_t fn_layer = 0;    // an element masked on this layer is left out
  // Whether the key of this index is held down.
  std::function<bool(std::uint8_t key)> key_held;
  // The content of an image store slot (0 built-in pictures, 1 the user's).
  std::function<Bytes(std::uint8_t slot)> image_store;
};

// The frame: width x height pixels, row by row, two bytes each.
Bytes draw_screen(const ScreenScene& scene);

}  // namespace zuvi::testing
