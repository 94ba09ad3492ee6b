/*
 * Presents the bytes after a two-byte head as a list of colour entries.
 */
#include "zuvi/api/zuvi_device/structures/color_table.hpp"

namespace zuvi::api::zuvi_device::structures {
namespace {

constexpr std::size_t kColorsAt = 2;

}  // namespace

std::vector<ZuviColorData> ColorTable::data() const {
  const std::size_t len = bytes_.len();
  // A record shorter than the head gives 0, not a wrapped count; a partial last entry is ignored.
  const std::size_t count = len < kColorsAt ? 0 : (len - kColorsAt) / ZuviColorData::kSize;
  return entries<ZuviColorData>(bytes_, kColorsAt, ZuviColorData::kSize, count);
}

}  // namespace zuvi::api::zuvi_device::structures
