/*
 * Converts a backup between its segments in memory and the flat file image. Each segment keeps its
 * encoded form, head included, so writing joins the segments' bytes behind the header, and reading
 * cuts the image at the lengths the heads announce. Reading checks the header first, then walks
 * the segments until the offset meets the end; one piece that does not parse refuses the whole
 * file.
 */
#include "pages/backup_restore/backup_data.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "services/log/log.hpp"

namespace {

// Needs four bytes from `at` on; the callers check the size or own a full head. The low byte comes
// first: 2C 01 00 00 gives 0x12C, 300.
std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The header text as a console line may show it: a file can hold any byte,
// and control bytes must not reach the terminal as they are.
std::string printable(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      // Room for the backslash, the x, two digits and the closing zero: byte 0x1B becomes \x1B.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out;
}

}  // namespace

ZuviBakSegment::ZuviBakSegment(int cmd, int index, std::span<const std::uint8_t> data) {
  // Has to come before the cast below, which would drop the high bits of a longer size.
  if (data.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("backup segment data longer than 4 GiB");
  const auto length = static_cast<std::uint32_t>(data.size());
  bytes_.resize(kHeadSize + data.size());
  bytes_[0] = static_cast<std::uint8_t>(cmd);
  bytes_[1] = static_cast<std::uint8_t>(index);
  for (int i = 0; i < 4; ++i) bytes_[2 + i] = static_cast<std::uint8_t>(length >> (8 * i));
  std::copy(data.begin(), data.end(), bytes_.begin() + kHeadSize);
}

std::uint32_t ZuviBakSegment::dataLen() const { return readU32(bytes_, 2); }

std::optional<ZuviBakSegment> ZuviBakSegment::fromBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeadSize) return std::nullopt;
  const std::uint32_t dataLen = readU32(bytes, 2);
  // 64-bit sum: a length near 2^32 must not wrap around.
  const std::uint64_t encoded = std::uint64_t{kHeadSize} + dataLen;
  // More bytes than needed are fine: they belong to the segments that follow.
  if (bytes.size() < encoded) return std::nullopt;
  logDebug("cmd:" + std::to_string(bytes[0]) + ", index:" + std::to_string(bytes[1]) +
           ", dataLen: " + std::to_string(dataLen) + ", bytes: " + std::to_string(bytes.size()));
  return ZuviBakSegment(BackupBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(encoded)));
}

BackupBytes ZuviBak::bytes() const {
  std::size_t total = kFileHead;
  for (const auto& segment : segments) total += segment.bytes().size();
  // The zero fill pads the header: the text takes 27 bytes, so bytes 27 to 63 stay zero and decode
  // finds its terminator there.
  BackupBytes image(total, 0);
  std::copy(kHeaderText.begin(), kHeaderText.end(), image.begin());
  image[kHeaderSize] = static_cast<std::uint8_t>(pid & 0xFF);
  auto at = image.begin() + kFileHead;
  for (const auto& segment : segments) at = std::copy(segment.bytes().begin(), segment.bytes().end(), at);
  return image;
}

zuvi::Result<ZuviBak, BackupFileError> ZuviBak::decode(std::span<const std::uint8_t> bytes) {
  // Clamped because first() must not ask for more bytes than there are; an empty file then has no
  // zero byte and is refused as notBackup.
  const auto header = bytes.first(std::min(bytes.size(), kHeaderSize));
  const auto end = std::find(header.begin(), header.end(), std::uint8_t{0});
  if (end == header.end()) return zuvi::err(BackupFileError::notBackup);
  const std::string version(header.begin(), end);
  logDebug(std::to_string(version.size()) + " version: " + printable(version));
  if (version != kHeaderText) return zuvi::err(BackupFileError::notBackup);
  if (bytes.size() < kFileHead) return zuvi::err(BackupFileError::truncated);

  ZuviBak backup;
  backup.version = version;
  backup.pid = bytes[kHeaderSize];
  std::size_t offset = kFileHead;
  // A file of exactly 65 bytes skips the loop and is a valid backup without segments.
  while (offset < bytes.size()) {
    const auto rest = bytes.subspan(offset);
    auto segment = ZuviBakSegment::fromBytes(rest);
    // Three bytes left over cannot hold a head and count as trailingBytes; a head announcing 10
    // bytes with 4 behind it is truncated.
    if (!segment)
      return zuvi::err(rest.size() < ZuviBakSegment::kHeadSize ? BackupFileError::trailingBytes
                                                                : BackupFileError::truncated);
    offset += segment->bytes().size();
    backup.segments.push_back(std::move(*segment));
  }
  return backup;
}

std::optional<ZuviBak> ZuviBak::fromBytes(std::span<const std::uint8_t> bytes) {
  auto decoded = decode(bytes);
  if (!decoded) return std::nullopt;
  return std::move(decoded).value();
}

std::vector<std::uint8_t> ZuviBak::tags() const {
  std::vector<std::uint8_t> seen;
  for (const auto& segment : segments)
    if (std::find(seen.begin(), seen.end(), segment.cmd()) == seen.end()) seen.push_back(segment.cmd());
  return seen;
}

void ZuviBak::keepTags(const std::vector<std::uint8_t>& kept) {
  // The segments that stay keep their order; an empty `kept` removes them all.
  std::erase_if(segments, [&](const ZuviBakSegment& segment) {
    return std::find(kept.begin(), kept.end(), segment.cmd()) == kept.end();
  });
}
