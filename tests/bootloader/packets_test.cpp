/*
 * Checks the bootloader's wire format without a device, comparing the bytes of built requests and
 * the readings of hand-made replies with literal values. A request is the byte 0x02, a command, a
 * payload length, the payload and a closing sum, which a dialect can switch off for writes. The
 * dialect given to a builder or reader picks byte order, address width, command codes and which
 * reply byte holds the status; {} keeps the defaults. The request tests walk tables of PacketCase,
 * while the reply tests make their reports inline or through app_info.
 */
#include <gtest/gtest.h>

#include "zuvi/api/bootloader/bootloader_packets.hpp"

namespace zuvi::api::bootloader {
namespace {

struct PacketCase {
  const char* what;
  Bytes built;
  Bytes expected;
};

BootloaderDialect big_endian() {
  BootloaderDialect d;
  d.big_endian = true;
  return d;
}

// The bytes count up from first and wrap past 255, so neighbouring bytes differ.
Bytes chunk_of(std::size_t n, std::uint8_t first) {
  Bytes chunk(n);
  for (std::size_t i = 0; i < n; ++i) chunk[i] = static_cast<std::uint8_t>(first + i);
  return chunk;
}

// The last byte is the sum of those before it, cut to eight bits: with code 254, 0x02 + 0xFE +
// 0x00 = 0x100 leaves 0x00. Both erase rows end in 0x1B because byte order moves the value's bytes
// without changing their sum.
TEST(BootloaderPackets, RequestBytes) {
  BootloaderDialect check254;
  check254.check_firmware = 254;
  BootloaderDialect execute9;
  execute9.execute_app = 9;
  const std::vector<PacketCase> cases = {
      {"device info", device_info_request(), {0x02, 0x00, 0x00, 0x02}},
      {"bootloader info", bootloader_info_request(), {0x02, 0x01, 0x00, 0x03}},
      {"check firmware, default code", check_firmware_request({}), {0x02, 0x01, 0x00, 0x03}},
      {"check firmware 254 sums to 0", check_firmware_request(check254), {0x02, 0xFE, 0x00, 0x00}},
      {"start application, default code", start_application_request({}), {0x02, 0x03, 0x00, 0x05}},
      {"start application, code 9", start_application_request(execute9), {0x02, 0x09, 0x00, 0x0B}},
      {"erase little-endian", erase_request(0x00011000, {}),
       {0x02, 0x04, 0x04, 0x00, 0x10, 0x01, 0x00, 0x1B}},
      {"erase big-endian", erase_request(0x00011000, big_endian()),
       {0x02, 0x04, 0x04, 0x00, 0x01, 0x10, 0x00, 0x1B}},
      // A 4112-byte image is verified over 4096 bytes.
      {"verify 4112 bytes", verify_request(4112, {}), {2, 5, 4, 0, 16, 0, 0, 27}},
      {"enter bootloader", enter_bootloader_request(),
       {0x02, 0xFF, 0x02, kEnterGuard[0], kEnterGuard[1],
        static_cast<std::uint8_t>(0x02 + 0xFF + 0x02 + kEnterGuard[0] + kEnterGuard[1])}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected) << c.what;
}

// The length byte counts the address, the flag if present, and the data: 4 + 2 = 6, with the flag
// 4 + 1 + 2 = 7, with a two-byte address 2 + 2 = 4. In the first row the bytes add up to 0x19F, so
// the checksum is 0x9F.
TEST(BootloaderPackets, WriteRequestAddressFlagAndChecksum) {
  const Bytes two{0xAA, 0xBB};
  BootloaderDialect flagged;
  flagged.encrypt_flag = true;
  BootloaderDialect unsummed;
  unsummed.write_checksum = false;
  BootloaderDialect narrow;
  narrow.addr_len = 2;
  narrow.big_endian = true;
  const std::vector<PacketCase> cases = {
      {"little-endian address", *write_request(0x1020, two, {}),
       {0x02, 0x02, 0x06, 0x20, 0x10, 0x00, 0x00, 0xAA, 0xBB, 0x9F}},
      {"big-endian address", *write_request(0x1020, two, big_endian()),
       {0x02, 0x02, 0x06, 0x00, 0x00, 0x10, 0x20, 0xAA, 0xBB, 0x9F}},
      {"flag byte after the address", *write_request(0x1020, two, flagged),
       {0x02, 0x02, 0x07, 0x20, 0x10, 0x00, 0x00, 0x01, 0xAA, 0xBB, 0xA1}},
      // The length byte still counts address and data only.
      {"no checksum: ends with the last image byte", *write_request(0x1020, two, unsummed),
       {0x02, 0x02, 0x06, 0x20, 0x10, 0x00, 0x00, 0xAA, 0xBB}},
      {"two-byte address", *write_request(0x1020, two, narrow), {0x02, 0x02, 0x04, 0x10, 0x20, 0xAA, 0xBB, 0x9D}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected) << c.what;
}

TEST(BootloaderPackets, FullChunkMakesFortyBytesAndOversizedAddressIsRefused) {
  const auto full = write_request(0, chunk_of(kChunkSize, 0), {});
  ASSERT_TRUE(full.ok());
  // 3 header bytes + 4 address bytes + 32 data bytes + 1 checksum.
  EXPECT_EQ(full->size(), 40u);
  BootloaderDialect wide;
  wide.addr_len = 28;  // 3 + 28 + 32 + 1 = 64 still fits
  EXPECT_TRUE(write_request(0, chunk_of(kChunkSize, 0), wide).ok());
  // One more address byte makes 65, over the 64-byte report.
  wide.addr_len = 29;
  EXPECT_FALSE(write_request(0, chunk_of(kChunkSize, 0), wide).ok());
  wide.addr_len = 200;
  EXPECT_FALSE(write_request(0, chunk_of(1, 0), wide).ok());
}

// A device-info reply of application firmware: version 0x0843, model code
// 0x1A2B, four unread bytes, then the API bytes.
Bytes app_info(Bytes apis, std::uint8_t status = 0) {
  // The zero at index 2 holds the place of the length, which is known only once the API bytes are
  // in; those start at index 11.
  Bytes reply{0x02, status, 0, 0x08, 0x43, 0x1A, 0x2B, 0, 0, 0, 0};
  // Room for the whole report first: GCC 12 takes the head growing in place
  // for a copy out of its bounds.
  reply.reserve(64);
  reply.insert(reply.end(), apis.begin(), apis.end());
  // Set before the checksum is appended, so the length leaves that byte out and the sum covers the
  // final length. Three API bytes make 14 bytes here, hence a length of 11.
  reply[2] = static_cast<std::uint8_t>(reply.size() - 3);
  reply.push_back(checksum(reply));
  reply.resize(64, 0);  // as the report arrives
  return reply;
}

TEST(BootloaderReplies, DeviceInfoIntegrityAndBootloaderApi) {
  // 0xFF is the entry that lists_bootloader looks for.
  const Bytes with = app_info({0x00, 0x01, 0xFF});
  EXPECT_TRUE(device_info_intact(with));
  EXPECT_TRUE(lists_bootloader(with));
  EXPECT_EQ(api_bytes(with), (Bytes{0x00, 0x01, 0xFF}));
  EXPECT_EQ(word_at(with, 3), 0x0843);
  EXPECT_EQ(word_at(with, 5), 0x1A2B);

  EXPECT_FALSE(lists_bootloader(app_info({0x00, 0x01})));

  Bytes broken = with;
  // Index 12 is the second API byte. The 0xFF after it is untouched, so lists_bootloader can
  // refuse this reply only because the sum no longer matches.
  broken[12] ^= 1;
  EXPECT_FALSE(device_info_intact(broken));
  EXPECT_FALSE(lists_bootloader(broken));

  Bytes past_end = {0x02, 0x00, 0x10, 0x01};  // says 16 payload bytes, has 1
  EXPECT_FALSE(device_info_intact(past_end));
  EXPECT_FALSE(device_info_intact(Bytes{0x02, 0x00}));
  EXPECT_FALSE(device_info_intact(Bytes{}));
}

TEST(BootloaderReplies, BootloaderIdentification) {
  auto identify = [](std::uint8_t status, const std::string& text) {
    Bytes reply{0x02, status};
    reply.insert(reply.end(), text.begin(), text.end());
    return reply;
  };
  struct Case {
    Bytes reply;
    bool bootloader;
  };
  // Both the status 2 and a telling text are needed: "Bootloader" with status 0 is refused, and so
  // is "application" with status 2.
  const std::vector<Case> cases = {
      {identify(2, "Zuvi Bootloader"), true},
      {identify(2, "BL V1.3"), true},
      {identify(2, "build 2024"), true},
      {identify(2, "application"), false},
      {identify(0, "Bootloader"), false},
      {Bytes{0x02}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_bootloader_identification(c.reply), c.bootloader) << hex_dump(c.reply);
}

TEST(BootloaderReplies, FlashStatusAndVerify) {
  BootloaderDialect third;
  third.status_in_byte2 = true;
  // Bytes 1 and 2 differ, so the result shows which one the dialect reads.
  const Bytes status5_then0{0x02, 0x05, 0x00, 0x07};
  EXPECT_EQ(flash_status(status5_then0, {}), 5);
  EXPECT_EQ(flash_status(status5_then0, third), 0);

  EXPECT_TRUE(verify_accepted(Bytes{0x02, 0x00}, {}));
  EXPECT_TRUE(verify_accepted(Bytes{0x02, 0x01}, {}));
  // A verify that does not pass is never taken as verified.
  EXPECT_FALSE(verify_accepted(Bytes{0x02, 0x04}, {}));
  // Byte 1 alone would pass as 0; this dialect reads the 4 in byte 2.
  EXPECT_FALSE(verify_accepted(Bytes{0x02, 0x00, 0x04}, third));
  EXPECT_FALSE(verify_accepted(Bytes{0x02}, {}));
}

TEST(BootloaderReplies, Dumps) {
  EXPECT_EQ(hex_dump(Bytes{0x02, 0xAB, 0x0F}), "02 ab 0f");
  EXPECT_EQ(hex_dump(Bytes{}), "");
  EXPECT_EQ(decimal_list(Bytes{2, 5, 4}), "[2, 5, 4]");
  EXPECT_EQ(decimal_list(Bytes{}), "[]");
}

}  // namespace
}  // namespace zuvi::api::bootloader
