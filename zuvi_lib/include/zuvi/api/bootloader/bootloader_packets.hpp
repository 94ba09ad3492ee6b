#pragma once
// The report-2 protocol of device bootloaders (and of older application
// firmware): every request as the bytes of one output report, and the reading
// of replies.
//
// A request is: report id 2, command, payload length L, L payload bytes and a
// checksum (the sum of all bytes before it, modulo 256). A reply is: report
// id 2, status, payload length, payload; its two-byte numbers are big-endian.
// How a product's bootloader is spoken to (command codes, address width and
// byte order, checksum and status conventions) comes with its firmware
// description as a BootloaderDialect.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zuvi/result.hpp"

namespace zuvi::api::bootloader {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kReportId = 0x02;
// A write request is built in (and never longer than) one 64-byte report.
inline constexpr std::size_t kMaxPacket = 64;
// Image bytes per write request.
inline constexpr std::size_t kChunkSize = 32;

inline constexpr std::uint8_t kCmdDeviceInfo = 0x00;
inline constexpr std::uint8_t kCmdBootloaderInfo = 0x01;
inline constexpr std::uint8_t kCmdErase = 0x04;
inline constexpr std::uint8_t kCmdEnterBootloader = 0xFF;

// The two bytes that guard the enter-bootloader request.
inline constexpr std::uint8_t kEnterGuard[2] = {0x5A, 0xA5};

struct BootloaderDialect {
  std::uint8_t check_firmware = 1;
  std::uint8_t write_data = 2;
  std::uint8_t execute_app = 3;
  std::uint8_t verify = 5;
  std::size_t addr_len = 4;        // bytes of the address in a write request
  bool big_endian = false;         // numbers in requests
  bool encrypt_flag = false;       // a flag byte 0x01 follows the address
  bool write_checksum = true;      // write requests end with the checksum
  bool status_in_byte2 = false;    // erase, write and verify replies
};

// The sum of the bytes modulo 256.
std::uint8_t checksum(std::span<const std::uint8_t> bytes);

// 2, command, payload length, payload, checksum.
Bytes packet(std::uint8_t command, std::span<const std::uint8_t> payload);

Bytes device_info_request();
Bytes bootloader_info_request();
Bytes check_firmware_request(const BootloaderDialect& dialect);
Bytes erase_request(std::uint32_t image_size, const BootloaderDialect& dialect);
// The chunk of image bytes at `offset`; fails when address, flag, chunk and
// checksum would not fit one 64-byte report.
Result<Bytes, std::string> write_request(std::uint32_t offset, std::span<const std::uint8_t> chunk,
                                         const BootloaderDialect& dialect);
// The verify request covers the image size minus 16.
Bytes verify_request(std::uint32_t image_size, const BootloaderDialect& dialect);
Bytes start_application_request(const BootloaderDialect& dialect);
Bytes enter_bootloader_request();

// ---- Replies ----

// Byte `at`, absent beyond the reply.
std::optional<std::uint8_t> byte_at(std::span<const std::uint8_t> reply, std::size_t at);
// The big-endian word at `at`, absent beyond the reply.
std::optional<std::uint16_t> word_at(std::span<const std::uint8_t> reply, std::size_t at);

// A device-info reply whose length stays inside the reply and whose checksum
// matches.
bool device_info_intact(std::span<const std::uint8_t> reply);
// The API bytes of an intact device-info reply (bytes 11 to 2 + L).
Bytes api_bytes(std::span<const std::uint8_t> reply);
// Whether an intact device-info reply lists the enter-bootloader command.
bool lists_bootloader(std::span<const std::uint8_t> reply);
// A device-info reply from a bootloader: status 2 and an identification
// text naming it.
bool is_bootloader_identification(std::span<const std::uint8_t> reply);
// The identification text: bytes 3 to the end, one character per byte.
std::string identification_text(std::span<const std::uint8_t> reply);

// The status of an erase, write or verify reply.
std::optional<std::uint8_t> flash_status(std::span<const std::uint8_t> reply, const BootloaderDialect& dialect);
// A verify reply passes with status 0 or 1 only: whatever else the
// bootloader says, the image is not taken as verified.
bool verify_accepted(std::span<const std::uint8_t> reply, const BootloaderDialect& dialect);

// Two lower-case hex digits per byte, joined by spaces.
std::string hex_dump(std::span<const std::uint8_t> bytes);
// "[2, 5, 4, 0]": the bytes in decimal.
std::string decimal_list(std::span<const std::uint8_t> bytes);

}  // namespace zuvi::api::bootloader
