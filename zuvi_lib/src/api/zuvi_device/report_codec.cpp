/*
 * Builds the reports that carry a message to the device and holds the helpers shared with the
 * decoding side. encode_report cuts the message into chunks sized by the report id, puts an 8-byte
 * header before each, fills in the checksum and pads the result. Every report but the last carries
 * kStatusMore, which tells the receiver to keep gathering.
 */
#include "zuvi/api/zuvi_device/report_codec.hpp"

#include <algorithm>

#include "zuvi/api/zuvi_device/commands.hpp"

namespace zuvi::api::zuvi_device::report_codec {

bool is_secret_command(std::uint8_t cmd) {
  namespace cmd_id = device::cmd;
  return cmd == cmd_id::kLock || cmd == cmd_id::kUnlock || cmd == cmd_id::kPassword;
}

// With the 8 header bytes, 56 makes a 64-byte report and 1016 makes 1024. Zero marks an unknown
// id, which encode_report turns into an error.
std::size_t chunk_size(std::uint8_t report_id) {
  if (report_id == kReportId64) return 56;
  if (report_id == kReportId1024) return 1016;
  return 0;
}

std::string ReportError::to_string() const {
  switch (kind_) {
    case Kind::BadReportHeaderLength: return "Bad Report Header Length: " + std::to_string(value_);
    case Kind::BadReportHeader: return "Bad Report Header";
    case Kind::CrcError: return "CRC error, broken packet";
    case Kind::RequestResponseTimeout: return "Request response timeout";
    case Kind::ChannelError: return "Channel error";
    case Kind::UnsupportedReportId: return "Unsupported report id: " + std::to_string(value_);
    case Kind::BadScreenBuffer: return "Bad Screen Buffer";
    case Kind::BadEncodingByte: return "Bad encoding byte in StringContent";
  }
  return {};
}

// Adds the bytes as little-endian 16-bit words modulo 65536, an odd last byte counting as a low
// byte: 01 02 03 gives 0x0201 + 0x0003 = 0x0204.
std::uint16_t checksum(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    sum += (i % 2 == 0) ? bytes[i] : static_cast<std::uint32_t>(bytes[i]) << 8;
  return static_cast<std::uint16_t>(sum);
}

Result<std::vector<Bytes>, ReportError> encode_report(std::uint8_t report_id, std::uint8_t echo,
                                                       std::uint8_t cmd, std::uint8_t index,
                                                       std::span<const std::uint8_t> message,
                                                       std::uint8_t final_status) {
  const std::size_t chunk = chunk_size(report_id);
  if (chunk == 0) return err(ReportError(ReportError::Kind::UnsupportedReportId, report_id));
  std::vector<Bytes> reports;
  std::size_t offset = 0;
  // The body runs once even for an empty message, which goes out as a header alone.
  do {
    const std::size_t n = std::min(chunk, message.size() - offset);
    const bool more = offset + chunk < message.size();
    const std::uint16_t status = more ? kStatusMore : (final_status & 0x3F);
    // The low ten bits hold the payload size plus 4, the upper six the status. A 60-byte message
    // in 56-byte chunks gives lengths 60 and 8.
    const std::uint16_t sta_len = static_cast<std::uint16_t>((status << 10) | ((n + 4) & 0x3FF));
    Bytes report;
    report.reserve((kHeaderSize + n + 3) / 4 * 4);
    report = {report_id, echo, 0, 0, static_cast<std::uint8_t>(sta_len & 0xFF),
              static_cast<std::uint8_t>(sta_len >> 8), cmd, index};
    report.insert(report.end(), message.begin() + static_cast<std::ptrdiff_t>(offset),
                  message.begin() + static_cast<std::ptrdiff_t>(offset + n));
    // Summed while bytes 2 and 3 are still zero; the receiver must clear them before checking. The
    // padding added below is zeros and leaves the sum unchanged.
    const std::uint16_t crc = checksum(report);
    report[2] = static_cast<std::uint8_t>(crc & 0xFF);
    report[3] = static_cast<std::uint8_t>(crc >> 8);
    // Rounds up to a multiple of four: 8 header bytes and 5 of payload become 16.
    report.resize((report.size() + 3) / 4 * 4, 0);
    reports.push_back(std::move(report));
    offset += n;
  } while (offset < message.size());
  return reports;
}

}  // namespace zuvi::api::zuvi_device::report_codec
