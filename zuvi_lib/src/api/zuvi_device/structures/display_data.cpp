/*
 * Builds display records, measures them and gives access to their data. A record is a head
 * followed by the number of data bytes the head states, and display_record_len() uses that number
 * to tell where the record ends.
 */
#include "zuvi/api/zuvi_device/structures/display_data.hpp"

#include <algorithm>
#include <cstdint>

#include "zuvi/api/zuvi_device/structures/reach.hpp"

namespace zuvi::api::zuvi_device::structures {
namespace {

constexpr std::uint8_t kPadding = 0xCC;
constexpr std::size_t kDataLenAt = 8;

bool begins_record(std::uint8_t data_type) {
  return data_type == kDisplayDotMatrix || data_type == kDisplayRawFrames || data_type == kDisplayColorTableFrames;
}

}  // namespace

std::optional<std::uint32_t> display_record_len(const RwBytes& view, std::size_t offset) {
  // Every present answer needs the whole head, so one window of it tells the
  // type and the data length within one hold of the lock.
  return flatten(view.with_field(offset, DisplayData::kHeadSize, [](std::span<std::uint8_t> head) -> OptU32 {
    // An unknown type byte means that no record starts here.
    if (!begins_record(head[0])) return std::nullopt;
    const auto data_len = byte_converter::load_le<std::uint32_t>(head.subspan(kDataLenAt));
    // Keeps the sum with the head size from overflowing 32 bits.
    if (data_len > UINT32_MAX - DisplayData::kHeadSize) return std::nullopt;
    return static_cast<std::uint32_t>(data_len + DisplayData::kHeadSize);
  }));
}

DisplayData DisplayData::create(std::uint8_t data_type, std::uint8_t frame_number, std::uint16_t character_code,
                                std::uint16_t width, std::uint16_t height, const Bytes& data) {
  // Rounds up to a multiple of 4: 5 data bytes take 8, the last three holding kPadding.
  const std::size_t padded = (data.size() + 3) / 4 * 4;
  Bytes bytes(kHeadSize + padded, kPadding);
  std::copy(data.begin(), data.end(), bytes.begin() + kHeadSize);
  DisplayData record(RwBytes::new_(std::move(bytes)));
  record.data_type(data_type);
  record.frame_number(frame_number);
  record.character_code(character_code);
  record.width(width);
  record.height(height);
  // The padded length is stored, so data() returns the padding too and the record length covers
  // it.
  record.data_len(static_cast<std::uint32_t>(padded));
  return record;
}

OptBytes DisplayData::data(OptBytes value) const {
  // The length and the area it bounds are taken in one hold of the lock.
  return flatten(bytes_.with_rest(kDataLenAt, [&](std::span<std::uint8_t> rest) -> OptBytes {
    if (rest.size() < 4) return std::nullopt;
    const std::size_t count = byte_converter::load_le<std::uint32_t>(rest);
    const auto area = rest.subspan(4);
    // A stated length beyond the end of the record gives no data, for reads and writes alike.
    if (count > area.size()) return std::nullopt;
    if (!value) return Bytes(area.begin(), area.begin() + static_cast<std::ptrdiff_t>(count));
    // A shorter value is refused. Of a longer one only the first count bytes are stored, though
    // the whole value is returned.
    if (value->size() < count) return std::nullopt;
    std::copy_n(value->begin(), count, area.begin());
    return std::move(value);
  }));
}

}  // namespace zuvi::api::zuvi_device::structures
