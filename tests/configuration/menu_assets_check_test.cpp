// The menu-image decisions: what the store's packet says, where the file
// lies on the server, and the CRC-32 check of a download.
#include <gtest/gtest.h>

#include "pages/configuration_frame/menu_assets_check.hpp"

namespace {

using zuvi::api::zuvi_device::byte_converter::RwBytes;
using Kind = menu_assets::Verdict::Kind;

// Lays the words out one after another, lowest byte first, whatever the byte order of the host:
// 0x1000 becomes 00 10 00 00. A packet of one or two words is simply shorter, which is how the
// cases below leave out the check word or the CRC.
RwBytes packet(std::vector<std::uint32_t> words) {
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t word : words)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(std::uint8_t(word >> shift));
  return RwBytes::new_(std::move(bytes));
}

TEST(MenuAssetsPacket, SaysWhetherToFetchWhichFile) {
  const QString emptyNotice = "Menu assets address is 0x0, downloading menu assets...";
  const QString erasedNotice = "Menu assets address is 0xffffffff, downloading menu assets...";
  struct Case {
    const char* name;
    std::optional<RwBytes> packet;
    Kind kind;
    std::uint32_t crc;
    QString reason;
    std::optional<QString> notice;
  };
  // An address of 0 or 0xFFFFFFFF means that nothing is stored, and just then do the later words
  // count. The check word passes as 0 or 0xFFFFFFFF and fails as 1. A CRC word of 0xFFFFFFFF is
  // replaced by the default 0x27FB8567, but a missing one is a failure. The notice is already set
  // when a later word fails.
  const Case cases[] = {
      {"images stored at 0x1000", packet({0x1000, 0, 0}), Kind::stored, 0, {}, std::nullopt},
      {"erased store without a CRC", packet({0xFFFFFFFF, 0, 0xFFFFFFFF}), Kind::download, 0x27FB8567, {},
       erasedNotice},
      {"empty store naming its file", packet({0, 0xFFFFFFFF, 0x1F}), Kind::download, 0x1F, {}, emptyNotice},
      {"a bad check word", packet({0, 1, 0x1F}), Kind::failed, 0, "Invalid menu assets check value: 1", emptyNotice},
      {"no check word", packet({0}), Kind::failed, 0, "Invalid menu assets check value: null", emptyNotice},
      {"no CRC", packet({0, 0}), Kind::failed, 0, "Failed to read menu assets CRC32", emptyNotice},
      {"too short for an address", RwBytes::new_({1, 2}), Kind::failed, 0, "Failed to read menu assets address",
       std::nullopt},
      {"no answer", std::nullopt, Kind::failed, 0, "Failed to read menu assets address", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto verdict = menu_assets::examinePacket(c.packet);
    EXPECT_EQ(verdict.kind, c.kind);
    // The other rows hold 0 merely to fill the field, so the CRC is compared for downloads alone.
    if (c.kind == Kind::download) {
      EXPECT_EQ(verdict.crc, c.crc);
    }
    EXPECT_EQ(verdict.reason, c.reason);
    EXPECT_EQ(verdict.notice, c.notice);
  }
}

TEST(MenuAssetsFile, LiesUnderTheProductIdNamedByItsCrc) {
  EXPECT_EQ(menu_assets::fileUrl("https://firmware.example/firmware/", 0x27FB8567, 17).toString(),
            "https://firmware.example/firmware/menu_img/17/27FB8567.bin");
  // The name is padded to eight upper-case hex digits, so 0x1F becomes 0000001F, while the product
  // id stays decimal and unpadded.
  EXPECT_EQ(menu_assets::fileUrl("https://firmware.example/firmware/", 0x1F, 257).toString(),
            "https://firmware.example/firmware/menu_img/257/0000001F.bin");
}

TEST(MenuAssetsFile, IsWrittenOnlyWithTheCrcItsNameGave) {
  // The standard check value of CRC-32.
  EXPECT_EQ(menu_assets::crc32Of("123456789"), 0xCBF43926u);
  // With no input the start value and the final inversion cancel out, which leaves 0.
  EXPECT_EQ(menu_assets::crc32Of(""), 0u);
  const QUrl url("https://firmware.example/firmware/menu_img/17/CBF43926.bin");
  EXPECT_EQ(menu_assets::crcMismatch("123456789", 0xCBF43926, url), std::nullopt);
  // One changed last digit is enough to have the download refused.
  const auto refused = menu_assets::crcMismatch("123456780", 0xCBF43926, url);
  ASSERT_TRUE(refused);
  // Formatted like the file name, padding included, or a CRC with a leading zero would not match
  // the message.
  const QString actual = QString::number(menu_assets::crc32Of("123456780"), 16).toUpper().rightJustified(8, '0');
  EXPECT_EQ(*refused, "CRC32 of " + url.toString() + " is " + actual + ", not CBF43926");
}

}  // namespace
