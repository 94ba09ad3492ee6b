/*
 * Copies bytes into a buffer from a given offset, keeping only as many as the rest of the buffer
 * holds.
 */
#include "zuvi/api/zuvi_device/structures/reach.hpp"

#include <algorithm>

namespace zuvi::api::zuvi_device::structures {

void store_within_reach(const RwBytes& view, std::size_t offset, std::span<const std::uint8_t> value) {
  view.with_rest(offset, [&](std::span<std::uint8_t> rest) {
    std::copy_n(value.begin(), std::min(value.size(), rest.size()), rest.begin());
    return true;
  });
}

}  // namespace zuvi::api::zuvi_device::structures
