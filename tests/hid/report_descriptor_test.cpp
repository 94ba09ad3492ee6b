/*
 * Feeds descriptor bytes to parse_report_descriptor and checks either the error text or what
 * HidReportDescriptor::from_hid_report makes of the result. Parsed reports give their size in
 * bits, converted ones in whole bytes with the id byte counted. The conversion needs a successful
 * parse, so that is checked before the result is dereferenced.
 */
#include <gtest/gtest.h>

#include "support/emulated_hid/descriptors.hpp"
#include "zuvi/api/hid/hid_report_descriptor.hpp"

namespace zuvi::api::hid {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Summary {
  std::vector<std::pair<int, std::size_t>> input, output, feature;  // (id, size)
};

Summary summarise(const HidReportDescriptor& d) {
  Summary s;
  for (const auto& r : d.input_reports) s.input.emplace_back(r.report_id, r.size);
  for (const auto& r : d.output_reports) s.output.emplace_back(r.report_id, r.size);
  for (const auto& r : d.feature_reports) s.feature.emplace_back(r.report_id, r.size);
  return s;
}

TEST(ReportDescriptor, ProtocolInterfaceDeclaresBothReportsBothWays) {
  auto parsed = parse_report_descriptor(testing::protocol_descriptor());
  ASSERT_TRUE(parsed) << parsed.error();
  Summary s = summarise(HidReportDescriptor::from_hid_report(*parsed));
  using V = std::vector<std::pair<int, std::size_t>>;
  EXPECT_EQ(s.input, (V{{0x21, 64}, {0x22, 1024}}));
  EXPECT_EQ(s.output, (V{{0x21, 64}, {0x22, 1024}}));
  EXPECT_TRUE(s.feature.empty());
}

TEST(ReportDescriptor, UsagesOfEnclosingCollectionsPerField) {
  auto parsed = parse_report_descriptor(testing::vendor_descriptor({{0x02, 64, 0}}));
  ASSERT_TRUE(parsed);
  auto d = HidReportDescriptor::from_hid_report(*parsed);
  ASSERT_EQ(d.input_reports.size(), 1u);
  // Usage page 0xFF00 fills the upper 16 bits and usage 1 the lower. The value exceeds the int32
  // maximum, hence the cast to a negative number.
  EXPECT_EQ(d.input_reports[0].usages, std::vector<std::int32_t>{static_cast<std::int32_t>(0xFF000001)});
}

TEST(ReportDescriptor, ReportsWithoutIdAreLeftOutOfTheSummary) {
  auto parsed = parse_report_descriptor(testing::keyboard_descriptor());
  ASSERT_TRUE(parsed) << parsed.error();
  // The parser keeps a report that has no id; it is the conversion below that drops it.
  ASSERT_EQ(parsed->input_reports.size(), 1u);
  EXPECT_EQ(parsed->input_reports[0].size_bits, 64u);  // 8 modifiers + reserved + 6 keys
  EXPECT_EQ(parsed->output_reports[0].size_bits, 8u);  // 5 LEDs + 3 padding
  auto d = HidReportDescriptor::from_hid_report(*parsed);
  EXPECT_TRUE(d.input_reports.empty());
  EXPECT_TRUE(d.output_reports.empty());
}

TEST(ReportDescriptor, OddBitLengthsRoundUpToWholeBytes) {
  // Report id 5 with one 3-bit input field: 8 + 3 bits -> 2 bytes.
  Bytes d = {0x85, 0x05, 0x75, 0x03, 0x95, 0x01, 0x81, 0x02};
  auto parsed = parse_report_descriptor(d);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(HidReportDescriptor::from_hid_report(*parsed).input_reports.at(0).size, 2u);
}

TEST(ReportDescriptor, LongItemsAreSkipped) {
  // The long item takes five bytes: prefix 0xFE, data length 2, tag 0x10, then 0xAA 0xBB. Reading
  // must resume exactly at 0x85, giving id 0x21 and 63 fields of 8 bits: 1 + 63 = 64 bytes.
  Bytes d = {0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x85, 0x21, 0x75, 0x08, 0x95, 0x3F, 0x91, 0x02};
  auto parsed = parse_report_descriptor(d);
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(HidReportDescriptor::from_hid_report(*parsed).output_reports.at(0).size, 64u);
}

TEST(ReportDescriptor, MalformedInputGivesAClearError) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* error;
  };
  // Offsets name the start of the offending item, not the place where data ran out. In the first
  // case 0x85 0x21 fill offsets 0 and 1, then 0x96 at offset 2 announces two data bytes but one
  // follows.
  const Case cases[] = {
      {"short item cut off", {0x85, 0x21, 0x96, 0xFF}, "Truncated item at offset 2"},
      {"long item header cut off", {0xFE, 0x04}, "Truncated long item at offset 0"},
      {"long item data cut off", {0xFE, 0x04, 0x10, 0x01}, "Truncated long item at offset 0"},
      {"report id zero", {0x85, 0x00}, "Invalid report id 0 at offset 0"},
      {"end without collection", {0xC0}, "End Collection without Collection at offset 0"},
      {"pop without push", {0xB4}, "Pop without Push at offset 0"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_report_descriptor(c.bytes);
    ASSERT_FALSE(parsed) << c.name;
    EXPECT_EQ(parsed.error(), c.error) << c.name;
  }
}

TEST(ReportDescriptor, RandomBytesNeverCrash) {
  // A fixed seed gives the same inputs on every run, so a crash can be reproduced.
  std::uint32_t seed = 12345;
  for (int round = 0; round < 2000; ++round) {
    Bytes bytes(static_cast<std::size_t>(seed % 200));
    for (auto& b : bytes) {
      seed = seed * 1664525u + 1013904223u;
      // The top byte is used because the low bits of such a generator repeat after short periods.
      b = static_cast<std::uint8_t>(seed >> 24);
    }
    auto parsed = parse_report_descriptor(bytes);
    if (parsed) (void)HidReportDescriptor::from_hid_report(*parsed);
  }
}

}  // namespace
}  // namespace zuvi::api::hid
