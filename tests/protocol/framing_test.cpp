/*
 * Checks how messages are cut into fixed-size reports and how each report is checksummed. Most of
 * the work goes through encode_report, whose output is taken apart byte by byte: id at 0, checksum
 * at 2, a combined status and length word at 4, payload from 8. The payloads are then joined again
 * and compared with the input. The checksum function is also tested alone, because the framing
 * test relies on it.
 */
#include <gtest/gtest.h>

#include "zuvi/api/zuvi_device/report_codec.hpp"

namespace zuvi::api::zuvi_device::report_codec {
namespace {

TEST(Framing, EmptyReadOfDeviceInformation) {
  auto reports = encode_report(0x21, 0x13, 0x00, 0, {}, 0);
  ASSERT_TRUE(reports);
  // The checksum 0x1325 is the sum of the little-endian words 0x1321, 0, 0x0004 and 0, stored low
  // byte first.
  EXPECT_EQ(*reports, (std::vector<Bytes>{{0x21, 0x13, 0x25, 0x13, 0x04, 0x00, 0x00, 0x00}}));
}

TEST(Framing, MessagesAreCutIntoReports) {
  struct Case {
    std::uint8_t report_id;
    std::size_t length;
    std::uint8_t final_status;
    std::vector<std::size_t> sizes;     // bytes of each report, padding included
    std::vector<std::uint16_t> lens;    // len field of each report
    std::vector<std::uint8_t> statuses;
  };
  // Length counts from byte 4, so it is the payload plus 4. With 57 bytes, 56 fill the first
  // report and one is left: length 5, 9 bytes in use, padded to 12.
  const Case cases[] = {
      {0x21, 56, 0, {64}, {60}, {0}},
      {0x21, 57, 0, {64, 12}, {60, 5}, {1, 0}},
      {0x22, 1016, 0, {1024}, {1020}, {0}},
      {0x22, 1017, 0, {1024, 12}, {1020, 5}, {1, 0}},
      {0x21, 120, 3, {64, 64, 16}, {60, 60, 12}, {1, 1, 3}},  // a UTF-16 text over three reports
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << int(c.report_id) << " length " << c.length);
    Bytes message(c.length);
    for (std::size_t i = 0; i < c.length; ++i) message[i] = static_cast<std::uint8_t>(i * 7);
    auto reports = encode_report(c.report_id, 0x13, 0x10, 2, message, c.final_status);
    ASSERT_TRUE(reports);
    ASSERT_EQ(reports->size(), c.sizes.size());
    Bytes joined;
    for (std::size_t i = 0; i < reports->size(); ++i) {
      const Bytes& r = (*reports)[i];
      EXPECT_EQ(r.size(), c.sizes[i]);
      // The low 10 bits hold the length and the upper 6 the status: 1 while more reports follow,
      // final_status in the last.
      std::uint16_t sta_len = static_cast<std::uint16_t>(r[4] | (r[5] << 8));
      EXPECT_EQ(sta_len & 0x3FF, c.lens[i]);
      EXPECT_EQ(sta_len >> 10, c.statuses[i]);
      EXPECT_EQ(r[0], c.report_id);
      EXPECT_EQ(r[6], 0x10);
      EXPECT_EQ(r[7], 2);
      Bytes zeroed = r;
      // The checksum is computed with its own two bytes as zero.
      zeroed[2] = zeroed[3] = 0;
      EXPECT_EQ(checksum(zeroed), r[2] | (r[3] << 8));
      // Ending at 4 plus the length leaves the padding out of the joined message.
      joined.insert(joined.end(), r.begin() + 8, r.begin() + 4 + (sta_len & 0x3FF));
    }
    EXPECT_EQ(joined, message);
  }
}

TEST(Framing, OnlyTheProtocolReportIdsEncode) {
  for (std::uint8_t id : {0x02, 0x20}) {
    auto reports = encode_report(id, 0x13, 0, 0, {}, 0);
    ASSERT_FALSE(reports);
    EXPECT_EQ(reports.error().to_string(), "Unsupported report id: " + std::to_string(id));
  }
}

TEST(Framing, ChecksumCountsAnOddLastByteLowAndSeesEveryByte) {
  // 0x0201 + 0x0003 = 0x0204.
  EXPECT_EQ(checksum(Bytes{0x01, 0x02, 0x03}), 0x0204);
  Bytes report = {0x21, 0x13, 0, 0, 0x09, 0, 0x10, 0, 1, 2, 3, 4, 5};
  const std::uint16_t base = checksum(report);
  for (std::size_t i = 0; i < report.size(); ++i) {
    Bytes changed = report;
    // Flipping bit 0 moves a word sum by 1 or 256, so no change can cancel out.
    changed[i] ^= 0x01;
    EXPECT_NE(checksum(changed), base) << "byte " << i;
  }
}

TEST(Framing, ErrorTexts) {
  using K = ReportError::Kind;
  EXPECT_EQ(ReportError(K::BadReportHeaderLength, 7).to_string(), "Bad Report Header Length: 7");
  EXPECT_EQ(ReportError(K::CrcError).to_string(), "CRC error, broken packet");
  EXPECT_EQ(ReportError(K::BadEncodingByte).to_string(), "Bad encoding byte in StringContent");
}

}  // namespace
}  // namespace zuvi::api::zuvi_device::report_codec
