// The item walker of HID report descriptors, which the kernel hands over as
// the device declared them. Input: the descriptor.
#include <cstdint>

#include "fuzz_support.hpp"
#include "zuvi/api/hid/hid_report_descriptor.hpp"

using namespace zuvi::api::hid;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parsed = parse_report_descriptor({data, size});
  if (!parsed) {
    zuvi_fuzz::require(!parsed.error().empty());
    return 0;
  }
  const auto summary = HidReportDescriptor::from_hid_report(*parsed);
  for (const auto& report : summary.input_reports) zuvi_fuzz::require(report.size >= 1);
  return 0;
}
