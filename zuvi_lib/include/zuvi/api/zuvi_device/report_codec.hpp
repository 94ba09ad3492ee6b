#pragma once
// Report framing of the device protocol: the 8-byte header, the 16-bit
// checksum, cutting a message into reports and the codec's error type.
#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "zuvi/api/zuvi_device/byte_converter.hpp"
#include "zuvi/result.hpp"

namespace zuvi::api::zuvi_device::report_codec {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kReportId64 = 0x21;
inline constexpr std::uint8_t kReportId1024 = 0x22;
inline constexpr std::uint8_t kEchoRequest = 0x13;    // checksummed report
inline constexpr std::uint8_t kEchoBroadcast = 0x00;  // unchecked device broadcast
inline constexpr std::size_t kHeaderSize = 8;

// Reply status codes.
inline constexpr std::uint8_t kStatusDone = 0;
inline constexpr std::uint8_t kStatusMore = 1;
inline constexpr std::uint8_t kStatusGb18030 = 2;
inline constexpr std::uint8_t kStatusUtf16 = 3;
inline constexpr std::uint8_t kStatusLengthAnswer = 17;

// Payload bytes one report carries: 56 for 0x21, 1016 for 0x22, 0 otherwise.
std::size_t chunk_size(std::uint8_t report_id);

// Whether a reply with this status delivers its record (0, 2 or 3).
inline bool is_success_status(std::uint8_t status) {
  return status == kStatusDone || status == kStatusGb18030 || status == kStatusUtf16;
}

class ReportError {
 public:
  enum class Kind {
    BadReportHeaderLength,
    BadReportHeader,
    CrcError,
    RequestResponseTimeout,
    ChannelError,
    UnsupportedReportId,
    BadScreenBuffer,
    BadEncodingByte,
  };
  explicit ReportError(Kind kind, std::uint64_t value = 0) : kind_(kind), value_(value) {}
  Kind kind() const { return kind_; }
  std::string to_string() const;
  bool operator==(const ReportError&) const = default;

 private:
  Kind kind_;
  std::uint64_t value_;  // the length or report id the kind carries
};

// The message key by which partial messages are gathered and replies matched.
struct MessageKey {
  std::uint8_t report_id = 0;
  std::uint8_t cmd = 0;
  std::uint8_t index = 0;
  auto operator<=>(const MessageKey&) const = default;
};

// The little-endian word sum over `bytes` (a final odd byte is a low byte).
std::uint16_t checksum(std::span<const std::uint8_t> bytes);

// Cuts one message into reports. `final_status` goes into the last report (0
// for a byte record, the encoding byte of a text record); every report before
// it carries status 1.
Result<std::vector<Bytes>, ReportError> encode_report(std::uint8_t report_id, std::uint8_t echo,
                                                       std::uint8_t cmd, std::uint8_t index,
                                                       std::span<const std::uint8_t> message,
                                                       std::uint8_t final_status);

// The hex text of log lines, for the protocol's callers.
using byte_converter::hex2;
using byte_converter::hex_list;

// Commands whose payload carries a password; their bytes never reach a log line.
bool is_secret_command(std::uint8_t cmd);

}  // namespace zuvi::api::zuvi_device::report_codec
