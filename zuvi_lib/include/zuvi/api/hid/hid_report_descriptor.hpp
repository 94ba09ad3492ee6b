#pragma once
// Summaries of HID report descriptors and the item walker that produces them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "zuvi/result.hpp"

namespace zuvi::api::hid {

// One report as it travels on the wire.
struct HidReportInfo {
  std::uint8_t report_id = 0;
  std::size_t size = 0;  // bytes, report-id byte included
  // For each field, the usages of the collections enclosing it, (page << 16) | id.
  std::vector<std::int32_t> usages;
  bool operator==(const HidReportInfo&) const = default;
};

// What the item walker reads from a descriptor.
struct ParsedUsage {
  std::uint16_t page = 0;
  std::uint16_t id = 0;
};
struct ParsedCollection {
  std::vector<ParsedUsage> usages;
};
struct ParsedField {
  std::vector<ParsedCollection> collections;  // outermost first
  std::uint64_t bits = 0;
  bool constant = false;
};
struct ParsedReport {
  std::optional<std::uint8_t> report_id;
  std::uint64_t size_bits = 0;  // the 8 bits of a report id included
  std::vector<ParsedField> fields;
};
struct ParsedReportDescriptor {
  std::vector<ParsedReport> input_reports;
  std::vector<ParsedReport> output_reports;
  std::vector<ParsedReport> feature_reports;
};

// Walks the items of a report descriptor. Truncated or nonsensical input
// gives an error text naming the offset, never a crash.
Result<ParsedReportDescriptor> parse_report_descriptor(std::span<const std::uint8_t> bytes);

struct HidReportDescriptor {
  std::vector<HidReportInfo> input_reports;
  std::vector<HidReportInfo> output_reports;
  std::vector<HidReportInfo> feature_reports;

  // Reports without a report id are left out.
  static HidReportDescriptor from_hid_report(const ParsedReportDescriptor& parsed);
  bool operator==(const HidReportDescriptor&) const = default;
};

std::vector<HidReportInfo> report_infos_from_array(const std::vector<ParsedReport>& reports);

}  // namespace zuvi::api::hid
