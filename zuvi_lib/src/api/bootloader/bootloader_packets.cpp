/*
 * Builds the requests of the bootloader exchange and reads the replies, holding no state. Most
 * requests go through packet, which writes report id, command, payload length, payload and a
 * trailing checksum; write_request lays out its own frame because its address width, flag and
 * checksum vary with the dialect. The reply readers check the length before they touch a byte, so
 * a short reply gives an absent, false or empty result. The last two functions only format bytes
 * for log lines.
 */
#include "zuvi/api/bootloader/bootloader_packets.hpp"

#include <cstdio>

namespace zuvi::api::bootloader {

namespace {

// `value` as `width` bytes in the dialect's order.
void append_number(Bytes& out, std::uint32_t value, std::size_t width, bool big_endian) {
  // 0x1000 in four bytes becomes 00 00 10 00 big-endian and 00 10 00 00 little-endian.
  for (std::size_t i = 0; i < width; ++i) {
    const std::size_t shift_byte = big_endian ? width - 1 - i : i;
    // A width above four is padded with zeros at the high end; the test also avoids shifting a
    // 32-bit value by 32 bits or more, which is undefined.
    out.push_back(shift_byte < 4 ? static_cast<std::uint8_t>(value >> (8 * shift_byte)) : 0);
  }
}

Bytes number_payload(std::uint32_t value, const BootloaderDialect& dialect) {
  Bytes payload;
  append_number(payload, value, 4, dialect.big_endian);
  return payload;
}

}  // namespace

// The sum wraps at 256: FF and 02 give 01.
std::uint8_t checksum(std::span<const std::uint8_t> bytes) {
  std::uint8_t sum = 0;
  for (auto b : bytes) sum = static_cast<std::uint8_t>(sum + b);
  return sum;
}

// The payload may hold at most 255 bytes, since its length goes into a single byte. The checksum
// covers everything before it, report id included.
Bytes packet(std::uint8_t command, std::span<const std::uint8_t> payload) {
  Bytes out{kReportId, command, static_cast<std::uint8_t>(payload.size())};
  out.insert(out.end(), payload.begin(), payload.end());
  out.push_back(checksum(out));
  return out;
}

Bytes device_info_request() { return packet(kCmdDeviceInfo, {}); }
Bytes bootloader_info_request() { return packet(kCmdBootloaderInfo, {}); }
Bytes check_firmware_request(const BootloaderDialect& dialect) { return packet(dialect.check_firmware, {}); }

Bytes erase_request(std::uint32_t image_size, const BootloaderDialect& dialect) {
  return packet(kCmdErase, number_payload(image_size, dialect));
}

Result<Bytes, std::string> write_request(std::uint32_t offset, std::span<const std::uint8_t> chunk,
                                         const BootloaderDialect& dialect) {
  const std::size_t flag = dialect.encrypt_flag ? 1 : 0;
  // The length byte counts address, flag and data, but neither the three header bytes nor the
  // checksum. With a 4-byte address, the flag and 32 data bytes, length is 37 and total is 41 with
  // a checksum.
  const std::size_t length = dialect.addr_len + flag + chunk.size();
  const std::size_t total = 3 + length + (dialect.write_checksum ? 1 : 0);
  if (total > kMaxPacket || length > 0xFF)
    return err("a write of " + std::to_string(chunk.size()) + " bytes with a " + std::to_string(dialect.addr_len) +
               "-byte address does not fit one report");
  Bytes out{kReportId, dialect.write_data, static_cast<std::uint8_t>(length)};
  out.reserve(total);
  append_number(out, offset, dialect.addr_len, dialect.big_endian);
  if (flag) out.push_back(0x01);
  out.insert(out.end(), chunk.begin(), chunk.end());
  if (dialect.write_checksum) out.push_back(checksum(out));
  return out;
}

// The size sent is 16 less than the image: 4096 bytes go out as 4080.
Bytes verify_request(std::uint32_t image_size, const BootloaderDialect& dialect) {
  return packet(dialect.verify, number_payload(image_size - 16, dialect));
}

Bytes start_application_request(const BootloaderDialect& dialect) { return packet(dialect.execute_app, {}); }

Bytes enter_bootloader_request() { return packet(kCmdEnterBootloader, kEnterGuard); }

std::optional<std::uint8_t> byte_at(std::span<const std::uint8_t> reply, std::size_t at) {
  if (at >= reply.size()) return std::nullopt;
  return reply[at];
}

// High byte first whatever the dialect: 12 34 reads as 0x1234.
std::optional<std::uint16_t> word_at(std::span<const std::uint8_t> reply, std::size_t at) {
  if (at + 1 >= reply.size()) return std::nullopt;
  return static_cast<std::uint16_t>(reply[at] << 8 | reply[at + 1]);
}

// Byte 2 holds the payload length n, so the checksum sits at 3 + n; bytes after it are ignored.
bool device_info_intact(std::span<const std::uint8_t> reply) {
  if (reply.size() < 4) return false;
  const std::size_t end = 3 + std::size_t{reply[2]};
  if (end >= reply.size()) return false;
  return reply[end] == checksum(reply.first(end));
}

// The list runs from byte 11 up to the checksum. A length byte of 10 puts the checksum at 13 and
// gives bytes 11 and 12; a length of 8 or less gives none.
Bytes api_bytes(std::span<const std::uint8_t> reply) {
  if (!device_info_intact(reply)) return {};
  const std::size_t end = 3 + std::size_t{reply[2]};
  if (end <= 11) return {};
  return Bytes(reply.begin() + 11, reply.begin() + static_cast<std::ptrdiff_t>(end));
}

bool lists_bootloader(std::span<const std::uint8_t> reply) {
  for (auto b : api_bytes(reply))
    if (b == kCmdEnterBootloader) return true;
  return false;
}

// Takes the rest of the report without consulting the length byte, so trailing zero bytes stay in
// the string.
std::string identification_text(std::span<const std::uint8_t> reply) {
  if (reply.size() <= 3) return {};
  return std::string(reply.begin() + 3, reply.end());
}

// Any one of the markers is enough, anywhere in the text.
bool is_bootloader_identification(std::span<const std::uint8_t> reply) {
  if (byte_at(reply, 1) != 2) return false;
  const std::string text = identification_text(reply);
  return text.find("Bootloader") != std::string::npos || text.find("V1.") != std::string::npos ||
         text.find("20") != std::string::npos;
}

std::optional<std::uint8_t> flash_status(std::span<const std::uint8_t> reply, const BootloaderDialect& dialect) {
  return byte_at(reply, dialect.status_in_byte2 ? 2 : 1);
}

// A reply too short to hold a status is refused, as an absent value equals neither number.
bool verify_accepted(std::span<const std::uint8_t> reply, const BootloaderDialect& dialect) {
  const auto status = flash_status(reply, dialect);
  return status == 0 || status == 1;
}

std::string hex_dump(std::span<const std::uint8_t> bytes) {
  std::string out;
  char digits[4];
  for (auto b : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", b);
    if (!out.empty()) out += ' ';
    out += digits;
  }
  return out;
}

std::string decimal_list(std::span<const std::uint8_t> bytes) {
  std::string out = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ", ";
    out += std::to_string(bytes[i]);
  }
  return out + "]";
}

}  // namespace zuvi::api::bootloader
