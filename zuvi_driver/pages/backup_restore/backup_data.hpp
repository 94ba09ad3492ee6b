#pragma once
// The backup file (.zuvibak): a 64-byte header holding the format's text and
// zero bytes, one product byte (the low byte of the USB product id of the
// device it was taken from), then segments back to back, each a record-group
// tag, the record's index, a u32 little-endian data length and the record's
// bytes. No checksum, no count, nothing after the last segment.
//
// Widget-free: the page reads files through ZuviBak::decode and writes the
// image of ZuviBak::bytes; the device side is in backup_device.hpp.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zuvi/result.hpp"

using BackupBytes = std::vector<std::uint8_t>;

// One record of a backup: owns its encoded bytes (6-byte head, then data).
class ZuviBakSegment {
 public:
  static constexpr std::size_t kHeadSize = 6;

  // Tag and index keep their low 8 bits; `data` is copied. Throws
  // std::length_error for data that a u32 length cannot describe.
  ZuviBakSegment(int cmd, int index, std::span<const std::uint8_t> data);

  // The segment at the start of `bytes` (its data copied), or absent when
  // fewer bytes than its head and announced data length are there.
  static std::optional<ZuviBakSegment> fromBytes(std::span<const std::uint8_t> bytes);

  std::uint8_t cmd() const { return bytes_[0]; }
  std::uint8_t index() const { return bytes_[1]; }
  std::uint32_t dataLen() const;
  std::span<const std::uint8_t> data() const { return std::span(bytes_).subspan(kHeadSize); }
  const BackupBytes& bytes() const { return bytes_; }

 private:
  explicit ZuviBakSegment(BackupBytes encoded) : bytes_(std::move(encoded)) {}
  BackupBytes bytes_;
};

// Why a file is not a backup that can be restored.
enum class BackupFileError {
  notBackup,         // no header, or another format's text
  truncated,         // shorter than header and product byte, or a segment cut off
  trailingBytes,     // bytes after the last segment that do not make one
};

struct ZuviBak {
  static constexpr std::string_view kHeaderText = "Zuvi Device Backup File 1.0";
  static constexpr std::size_t kHeaderSize = 64;
  static constexpr std::size_t kFileHead = kHeaderSize + 1;  // header and product byte

  std::string version{kHeaderText};
  // The device's product id when taken from a device, the product byte when
  // read from a file; only its low byte is stored.
  int pid = 0;
  std::vector<ZuviBakSegment> segments;

  // The complete file image.
  BackupBytes bytes() const;

  // The backup in `bytes`, or why it is refused.
  static zuvi::Result<ZuviBak, BackupFileError> decode(std::span<const std::uint8_t> bytes);
  // The same, absent for every refusal.
  static std::optional<ZuviBak> fromBytes(std::span<const std::uint8_t> bytes);

  // Whether the file's product byte names the device with this product id.
  bool matchesProduct(int productId) const { return (pid & 0xFF) == (productId & 0xFF); }
  // The distinct tags of the segments, in order of first appearance.
  std::vector<std::uint8_t> tags() const;
  // Drops every segment whose tag is not in `kept`.
  void keepTags(const std::vector<std::uint8_t>& kept);
};
