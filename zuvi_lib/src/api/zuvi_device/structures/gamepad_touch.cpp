/*
 * Reads and writes the byte-pair points and the map bytes of a gamepad record. With a value the
 * accessors write and without one they read, tolerating records too short to hold every entry.
 */
#include "zuvi/api/zuvi_device/structures/gamepad_touch.hpp"

#include <algorithm>

namespace zuvi::api::zuvi_device::structures {
namespace {

constexpr std::size_t kPointsAt = 4;
constexpr std::size_t kMapsAt = 20;

// Point i: both bytes, when both lie within the record.
std::optional<BytePair> read_point(const RwBytes& view, std::size_t i) {
  // Point 2 lies in bytes 8 and 9.
  auto first = view.read_u8(kPointsAt + 2 * i);
  auto second = view.read_u8(kPointsAt + 2 * i + 1);
  if (!first || !second) return std::nullopt;
  return BytePair{*first, *second};
}

// Point i: each byte that lies within the record (the other is dropped).
void write_point(const RwBytes& view, std::size_t i, BytePair value) {
  view.u8(kPointsAt + 2 * i, value.first);
  view.u8(kPointsAt + 2 * i + 1, value.second);
}

}  // namespace

std::optional<BytePair> GamePadCfg::point(std::uint64_t index, std::optional<BytePair> value) const {
  if (index >= kPoints) return std::nullopt;
  if (!value) return read_point(bytes_, static_cast<std::size_t>(index));
  write_point(bytes_, static_cast<std::size_t>(index), *value);
  // Returns the given pair, even if a byte of it lay outside the record and was dropped.
  return value;
}

std::vector<BytePair> GamePadCfg::points(std::optional<std::vector<BytePair>> value) const {
  std::vector<BytePair> result;
  if (!value) {
    for (std::size_t i = 0; i < kPoints; ++i) {
      // Points that do not fit in the record are left out, so the result can be shorter than
      // kPoints.
      if (auto pair = read_point(bytes_, i)) result.push_back(*pair);
    }
    return result;
  }
  // Extra points are ignored, and a shorter list leaves the remaining points unchanged.
  const std::size_t count = std::min(value->size(), kPoints);
  for (std::size_t i = 0; i < count; ++i) write_point(bytes_, i, (*value)[i]);
  result.assign(value->begin(), value->begin() + static_cast<std::ptrdiff_t>(count));
  return result;
}

Bytes GamePadCfg::maps(OptBytes value) const {
  Bytes result;
  // A write touches only as many map bytes as were given, at most kMaps.
  const std::size_t count = value ? std::min(value->size(), kMaps) : kMaps;
  for (std::size_t i = 0; i < count; ++i) {
    auto byte = bytes_.u8(kMapsAt + i, value ? OptU8((*value)[i]) : std::nullopt);
    // Only bytes the accessor returned are listed.
    if (byte) result.push_back(*byte);
  }
  return result;
}

}  // namespace zuvi::api::zuvi_device::structures
