/*
 * Turns the raw bytes of a HID report descriptor into a summary of its reports: their ids, sizes
 * and the usages of the collections around their fields. Walker goes through the items once,
 * keeping global state until it is changed and local state until the next main item, and adds each
 * Input, Output or Feature item to the report with the current id. The first malformed item ends
 * the walk with an error naming its offset. The parsed form is then flattened into HidReportInfo
 * lists, which keep only reports that have an id and give their sizes in whole bytes.
 */
#include "zuvi/api/hid/hid_report_descriptor.hpp"

#include <string>

namespace zuvi::api::hid {
namespace {

// The values equal bits 2 and 3 of an item prefix and cover all four combinations, so the cast in
// run needs no range check.
enum class ItemType : std::uint8_t { Main = 0, Global = 1, Local = 2, Reserved = 3 };

// Main item tags.
constexpr std::uint8_t kInput = 0x8, kOutput = 0x9, kFeature = 0xB, kCollection = 0xA,
                       kEndCollection = 0xC;
// Global item tags.
constexpr std::uint8_t kUsagePage = 0x0, kReportSize = 0x7, kReportId = 0x8,
                       kReportCount = 0x9, kPush = 0xA, kPop = 0xB;
// Local item tags.
constexpr std::uint8_t kUsage = 0x0, kUsageMinimum = 0x1, kUsageMaximum = 0x2;

constexpr std::uint8_t kLongItemPrefix = 0xFE;
// Deeper nesting than this is no real descriptor; it only costs memory.
constexpr std::size_t kMaxDepth = 64;

// Stays in force from one main item to the next. Push and Pop save and restore all of it, the
// report id included.
struct GlobalState {
  std::uint16_t usage_page = 0;
  std::uint32_t report_size = 0;
  std::uint32_t report_count = 0;
  // Empty until the first Report ID item; such reports are parsed but later left out of the
  // HidReportInfo lists.
  std::optional<std::uint8_t> report_id;
};

// A usage as written: 4-byte usages carry their page, shorter ones take the
// usage page that is current when the main item comes.
struct LocalUsage {
  std::uint32_t value;
  bool has_page;
};

// Belongs to the next main item only; main_item clears it afterwards.
struct LocalState {
  std::vector<LocalUsage> usages;
  std::optional<LocalUsage> minimum;
};

// Good for a single run, since run moves the result out.
class Walker {
 public:
  explicit Walker(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  Result<ParsedReportDescriptor> run() {
    std::size_t pos = 0;
    while (pos < bytes_.size()) {
      std::uint8_t prefix = bytes_[pos];
      // Has to come before the normal decoding, where 0xFE would pass for a reserved item with two
      // data bytes and the walk would lose its place.
      if (prefix == kLongItemPrefix) {
        // A long item has three header bytes, the prefix, the data size and a tag, before its
        // data.
        if (pos + 3 > bytes_.size()) return fail("Truncated long item", pos);
        std::size_t size = bytes_[pos + 1];
        if (pos + 3 + size > bytes_.size()) return fail("Truncated long item", pos);
        pos += 3 + size;  // long items carry nothing a report summary needs
        continue;
      }
      // The low two bits are a size code, not a count: code 3 means four bytes. For the bytes 75
      // 08, prefix 0x75 gives size 1, type 1 (Global) and tag 7, so Report Size becomes 8.
      static constexpr std::size_t kSizes[] = {0, 1, 2, 4};
      std::size_t size = kSizes[prefix & 0x3];
      if (pos + 1 + size > bytes_.size()) return fail("Truncated item", pos);
      // Data is little-endian: 06 00 FF is a Usage Page item with the value 0xFF00. An item
      // without data reads as 0.
      std::uint32_t data = 0;
      for (std::size_t i = 0; i < size; ++i)
        data |= static_cast<std::uint32_t>(bytes_[pos + 1 + i]) << (8 * i);
      auto type = static_cast<ItemType>((prefix >> 2) & 0x3);
      std::uint8_t tag = prefix >> 4;
      if (auto error = item(type, tag, data, size); !error.empty()) return fail(error, pos);
      pos += 1 + size;
    }
    return std::move(result_);
  }

 private:
  static Result<ParsedReportDescriptor> fail(const std::string& what, std::size_t pos) {
    return err(what + " at offset " + std::to_string(pos));
  }

  std::string item(ItemType type, std::uint8_t tag, std::uint32_t data, std::size_t size) {
    switch (type) {
      case ItemType::Main: return main_item(tag, data);
      case ItemType::Global: return global_item(tag, data);
      case ItemType::Local: local_item(tag, data, size); return {};
      case ItemType::Reserved: return {};
    }
    return {};
  }

  std::string main_item(std::uint8_t tag, std::uint32_t data) {
    std::string error;
    switch (tag) {
      case kInput: error = add_field(result_.input_reports, data); break;
      case kOutput: error = add_field(result_.output_reports, data); break;
      case kFeature: error = add_field(result_.feature_reports, data); break;
      case kCollection:
        // The collection's usages are resolved on opening, so a later Usage Page item does not
        // change them.
        if (collections_.size() >= kMaxDepth) error = "Collections nested too deep";
        else collections_.push_back(ParsedCollection{resolve_usages()});
        break;
      case kEndCollection:
        if (collections_.empty()) error = "End Collection without Collection";
        else collections_.pop_back();
        break;
      default: break;
    }
    // Done after any main item, even one with an unknown tag, so that its usages do not leak into
    // the next one.
    local_ = LocalState{};
    return error;
  }

  std::string global_item(std::uint8_t tag, std::uint32_t data) {
    switch (tag) {
      case kUsagePage: global_.usage_page = static_cast<std::uint16_t>(data); break;
      case kReportSize: global_.report_size = data; break;
      case kReportCount: global_.report_count = data; break;
      case kReportId:
        // Id 0 is reserved in HID for devices without numbered reports, and a larger value would
        // not fit the single id byte.
        if (data == 0 || data > 0xFF) return "Invalid report id " + std::to_string(data);
        global_.report_id = static_cast<std::uint8_t>(data);
        break;
      case kPush:
        if (stack_.size() >= kMaxDepth) return "Push stack too deep";
        stack_.push_back(global_);
        break;
      case kPop:
        if (stack_.empty()) return "Pop without Push";
        global_ = stack_.back();
        stack_.pop_back();
        break;
      default: break;
    }
    return {};
  }

  // A Usage Maximum counts only after a Usage Minimum, and its own value is ignored.
  void local_item(std::uint8_t tag, std::uint32_t data, std::size_t size) {
    LocalUsage usage{data, size == 4};
    if (tag == kUsage) {
      local_.usages.push_back(usage);
    } else if (tag == kUsageMinimum) {
      local_.minimum = usage;
    } else if (tag == kUsageMaximum && local_.minimum) {
      // A range stands for its first usage: the summary needs no more.
      local_.usages.push_back(*local_.minimum);
      local_.minimum.reset();
    }
  }

  std::vector<ParsedUsage> resolve_usages() const {
    std::vector<ParsedUsage> out;
    for (const auto& usage : local_.usages) {
      // A four-byte usage 0xFF600061 has page 0xFF60 and id 0x61; a one-byte 0x61 takes its page
      // from the global state.
      std::uint16_t page = usage.has_page ? static_cast<std::uint16_t>(usage.value >> 16)
                                          : global_.usage_page;
      out.push_back({page, static_cast<std::uint16_t>(usage.value & 0xFFFF)});
    }
    return out;
  }

  // Fields with the same report id add up in one entry, even when other reports come between them.
  // The fields without an id share one entry as well.
  std::string add_field(std::vector<ParsedReport>& reports, std::uint32_t data) {
    // Widened before multiplying, since the product of two 32-bit values can exceed 32 bits.
    std::uint64_t bits =
        static_cast<std::uint64_t>(global_.report_size) * global_.report_count;
    ParsedReport* report = nullptr;
    for (auto& r : reports)
      if (r.report_id == global_.report_id) report = &r;
    if (!report) {
      // A numbered report starts at 8 bits because its id is sent as the first byte.
      reports.push_back(ParsedReport{global_.report_id, global_.report_id ? 8u : 0u, {}});
      report = &reports.back();
    }
    report->size_bits += bits;
    // The open collections are copied, so closing them later leaves this field's list intact. Bit
    // 0 of the item data is its constant flag.
    report->fields.push_back(ParsedField{collections_, bits, (data & 0x1) != 0});
    return {};
  }

  std::span<const std::uint8_t> bytes_;
  ParsedReportDescriptor result_;
  GlobalState global_;
  std::vector<GlobalState> stack_;
  LocalState local_;
  std::vector<ParsedCollection> collections_;
};

}  // namespace

Result<ParsedReportDescriptor> parse_report_descriptor(std::span<const std::uint8_t> bytes) {
  return Walker(bytes).run();
}

std::vector<HidReportInfo> report_infos_from_array(const std::vector<ParsedReport>& reports) {
  std::vector<HidReportInfo> out;
  for (const auto& report : reports) {
    if (!report.report_id) continue;
    HidReportInfo info;
    info.report_id = *report.report_id;
    // Rounded up to whole bytes: the id and 12 bits of fields make 20 bits, (20 + 7) / 8 = 3
    // bytes.
    info.size = static_cast<std::size_t>((report.size_bits + 7) / 8);
    // One entry per usage, collection and field, so two fields in the same collection list its
    // usages twice. Page 0xFF60 with id 0x61 is packed as 0xFF600061, which is negative as a
    // signed value.
    for (const auto& field : report.fields)
      for (const auto& collection : field.collections)
        for (const auto& usage : collection.usages)
          info.usages.push_back(static_cast<std::int32_t>(
              (static_cast<std::uint32_t>(usage.page) << 16) | usage.id));
    out.push_back(std::move(info));
  }
  return out;
}

HidReportDescriptor HidReportDescriptor::from_hid_report(const ParsedReportDescriptor& parsed) {
  return HidReportDescriptor{report_infos_from_array(parsed.input_reports),
                             report_infos_from_array(parsed.output_reports),
                             report_infos_from_array(parsed.feature_reports)};
}

}  // namespace zuvi::api::hid
