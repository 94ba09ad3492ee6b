/*
 * Converts analog key records between the version-1 and version-2 layouts in both directions. The
 * legacy format version passed in decides how version-1 levels and the raw position are scaled: as
 * 50 micrometre steps before version 120, and by the level byte encoding with micrometres from it
 * on. Each conversion fills a zeroed record, so optional fields that cannot be read from the
 * source stay 0.
 */
#include "zuvi/api/zuvi_device/structures/analog_key_info.hpp"

#include <algorithm>

namespace zuvi::api::zuvi_device::structures {
namespace {

// From this legacy format version on, version-1 levels use the level byte
// encoding and raw_um is kept in micrometres.
constexpr std::uint16_t kLevelByteVersion = 120;
constexpr std::uint16_t kStepUm = 50;
constexpr std::size_t kLevels = 6;
constexpr std::size_t kV1LevelsAt = 2;
constexpr std::size_t kV2LevelsAt = 12;
constexpr std::size_t kV1LevelDataAt = 16;
constexpr std::size_t kV2LevelDataAt = 24;
constexpr std::size_t kLevelDataSize = 80;
// Defaults of the version-2 fields that version 1 does not have.
constexpr std::uint8_t kDefaultStroke = 80;  // 4.0 mm
constexpr std::uint8_t kDefaultRtMode = 1;
constexpr std::uint8_t kDefaultSwitchType = 0;

std::uint16_t level_from_v1(std::uint8_t stored, std::uint16_t legacy_version) {
  if (legacy_version >= kLevelByteVersion) return decode_level_byte(stored);
  // A stored 40 becomes 2000.
  return static_cast<std::uint16_t>(stored * kStepUm);
}

// Levels the byte cannot carry are stored as its highest value.
std::uint8_t level_to_v1(std::uint16_t level, std::uint16_t legacy_version) {
  if (legacy_version >= kLevelByteVersion) return encode_level_byte(level);
  return static_cast<std::uint8_t>(std::min(level / kStepUm, 255));
}

}  // namespace

std::uint16_t decode_level_byte(std::uint8_t stored) {
  // Values up to 100 stand for themselves and each step above adds 2: 101 gives 102, and 255 gives
  // 410.
  return stored <= 100 ? stored : static_cast<std::uint16_t>(2 * stored - 100);
}

std::uint8_t encode_level_byte(std::uint16_t level) {
  if (level <= 100) return static_cast<std::uint8_t>(level);
  // Inverse of decode_level_byte() for even levels: 102 gives 101 and 410 gives 255. An odd level
  // above 100 comes back one lower, and levels past 410 are capped at 255.
  return static_cast<std::uint8_t>(std::min((level >> 1) + 50, 255));
}

Result<AnalogKeyInfo2> AnalogKeyInfo2::from_v1(const AnalogKeyInfo& source, std::uint16_t legacy_version) {
  const bool level_bytes = legacy_version >= kLevelByteVersion;
  std::optional<std::uint16_t> raw_um;
  if (level_bytes) {
    // May be absent, in which case the field stays 0; the older format below fails instead when
    // raw_level is missing.
    raw_um = source.raw_um();
  } else {
    auto raw_level = source.raw_level();
    if (!raw_level) return err(std::string("Can not get raw_level in AnalogKeyInfo2::from_v1"));
    raw_um = static_cast<std::uint16_t>(*raw_level * kStepUm);
  }

  auto result = AnalogKeyInfo2::new_(RwBytes::new_(Bytes(kSize, 0)));
  const auto out = result.bytes();
  if (auto value = source.raw_data()) result.raw_data(value);
  if (raw_um) result.raw_um(raw_um);
  if (auto value = source.zero_pos()) result.zero_pos(value);
  // The highest byte value maps to the highest 16-bit value; to_v1() keeps the low byte, so 65535
  // returns to 255.
  if (auto polar = source.polar()) result.max_value(*polar == 255 ? 65535 : *polar);
  result.stroke(kDefaultStroke);
  result.rt_mode(kDefaultRtMode);
  result.switch_type(kDefaultSwitchType);
  const auto& in = source.bytes();
  for (std::size_t i = 0; i < kLevels; ++i) {
    // Levels widen from one byte to two, so level 3 moves from byte 5 to byte 18.
    if (auto stored = in.read_u8(kV1LevelsAt + i)) out.u16(kV2LevelsAt + 2 * i, level_from_v1(*stored, legacy_version));
  }
  if (auto level_data = in.vec(kV1LevelDataAt, kLevelDataSize)) out.vec(kV2LevelDataAt, kLevelDataSize, level_data);
  return result;
}

Result<std::vector<AnalogKeyInfo2>> AnalogKeyInfo2::from_v1_list(std::vector<AnalogKeyInfo> sources,
                                                                 std::uint16_t legacy_version) {
  std::vector<AnalogKeyInfo2> converted;
  converted.reserve(sources.size());
  for (auto& source : sources) {
    const AnalogKeyInfo taken = std::move(source);  // released at the end of this step
    auto record = from_v1(taken, legacy_version);
    // One record that cannot be converted fails the whole list, and those already converted are
    // discarded.
    if (!record) return err(record.error());
    converted.push_back(std::move(*record));
  }
  return converted;
}

// Stroke, rt_mode and switch_type are not carried over, so a later from_v1() gives them their
// defaults again.
Result<AnalogKeyInfo> AnalogKeyInfo2::to_v1(std::uint16_t legacy_version) const {
  auto source_raw_um = raw_um();
  if (legacy_version < kLevelByteVersion) {
    if (!source_raw_um) return err(std::string("Can not get raw_um in AnalogKeyInfo2::tp_v1"));
    // Whole steps only: 2030 becomes 40, which from_v1() turns back into 2000.
    source_raw_um = static_cast<std::uint16_t>(*source_raw_um / kStepUm);
  }

  auto result = AnalogKeyInfo::new_(RwBytes::new_(Bytes(AnalogKeyInfo::kSize, 0)));
  const auto out = result.bytes();
  if (auto value = raw_data()) result.raw_data(value);
  if (source_raw_um) result.raw_um(source_raw_um);
  if (auto value = zero_pos()) result.zero_pos(value);
  if (auto value = max_value()) result.polar(static_cast<std::uint8_t>(*value & 0xFF));
  for (std::size_t i = 0; i < kLevels; ++i) {
    if (auto level = bytes_.read_u16(kV2LevelsAt + 2 * i)) out.u8(kV1LevelsAt + i, level_to_v1(*level, legacy_version));
  }
  if (auto level_data = bytes_.vec(kV2LevelDataAt, kLevelDataSize)) out.vec(kV1LevelDataAt, kLevelDataSize, level_data);
  return result;
}

}  // namespace zuvi::api::zuvi_device::structures
