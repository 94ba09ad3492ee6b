#include "api/zuvi_device/request_engine.hpp"

#include <map>
#include <mutex>

#include "api/zuvi_device/device_registry.hpp"
#include "zuvi/api/hid/hid_api.hpp"
#include "zuvi/api/log.hpp"

namespace zuvi::api::zuvi_device::device {

namespace {

std::mutex timing_mutex;
Timing current_timing;

// REPORT_ID_CACHE_MAP
struct ReportIdCache {
  std::chrono::steady_clock::time_point first_query;
  std::optional<bool> has_1024;
  std::optional<bool> has_64;
};
std::mutex report_id_mutex;
std::map<u128, ReportIdCache>& report_id_cache() {
  static auto* cache = new std::map<u128, ReportIdCache>();
  return *cache;
}

// Looks the device's flags up, probing the transport again while the entry
// is young or a flag is unknown. Call with report_id_mutex held.
const ReportIdCache& probed_entry(u128 uuid) {
  auto now = std::chrono::steady_clock::now();
  auto [it, inserted] = report_id_cache().try_emplace(uuid, ReportIdCache{now, {}, {}});
  ReportIdCache& entry = it->second;
  if (now - entry.first_query <= timing().report_id_probe_window || !entry.has_1024 ||
      !entry.has_64) {
    hid::hid_api::HidDevice hid{uuid};
    entry.has_1024 = hid.has_report_id(report_codec::kReportId1024);
    entry.has_64 = hid.has_report_id(report_codec::kReportId64);
  }
  return entry;
}

std::string key_text(std::uint8_t report_id, std::uint8_t cmd, std::uint8_t index) {
  using report_codec::hex2;
  return "(" + hex2(report_id) + ", " + hex2(cmd) + ", " + hex2(index) + ")";
}

}  // namespace

void set_timing(Timing timing) {
  std::lock_guard lock(timing_mutex);
  current_timing = timing;
}

Timing timing() {
  std::lock_guard lock(timing_mutex);
  return current_timing;
}

void forget_report_id(u128 uuid) {
  std::lock_guard lock(report_id_mutex);
  report_id_cache().erase(uuid);
}

namespace engine {

using log::debug_log;

std::uint8_t get_report_id(u128 uuid) {
  std::lock_guard lock(report_id_mutex);
  return probed_entry(uuid).has_1024.value_or(false) ? report_codec::kReportId1024
                                                     : report_codec::kReportId64;
}

bool has_report_id(u128 uuid, std::uint8_t report_id) {
  debug_log("zuvi has_report_id " + report_codec::hex2(report_id));
  if (report_id != report_codec::kReportId64 && report_id != report_codec::kReportId1024)
    return hid::hid_api::HidDevice{uuid}.has_report_id(report_id);
  std::lock_guard lock(report_id_mutex);
  const auto& entry = probed_entry(uuid);
  return (report_id == report_codec::kReportId1024 ? entry.has_1024 : entry.has_64).value_or(false);
}

namespace {

// Writes one report on this thread. The kernel bounds every hidraw write, so
// the write limit is checked when the write returns rather than raced by a
// timer on another thread (which would cost a thread hand-off per report).
Result<void> write_one(u128 uuid, const Bytes& report) {
  auto started = std::chrono::steady_clock::now();
  auto written = hid::hid_api::write_report(uuid, report);
  if (!written) {
    debug_log("Send report failed: " + written.error().debug_string());
    return err(std::string("Send report failed"));
  }
  if (std::chrono::steady_clock::now() - started > timing().write_limit)
    return err(std::string("Send report Timeout"));
  return {};
}

}  // namespace

Result<void> send_hid_report(u128 uuid, const std::vector<Bytes>& reports) {
  for (const auto& report : reports)
    if (auto written = write_one(uuid, report); !written) return written;
  return {};
}

Result<std::pair<HidReportHeader, Record>, ExchangeFailure> exchange(
    u128 uuid, std::uint8_t report_id, std::uint8_t echo, std::uint8_t cmd, std::uint8_t index,
    const Record& data, report_codec::ReplyFilter accept) {
  auto decoder = find_decoder(uuid);
  if (!decoder) {
    debug_log("No codec found for device");
    return err(ExchangeFailure::NotAttached);
  }
  auto slot = decoder->register_slot({report_id, cmd, index}, std::move(accept));

  const auto* text = std::get_if<StringContent>(&data);
  Result<std::vector<Bytes>, report_codec::ReportError> reports =
      err(report_codec::ReportError(report_codec::ReportError::Kind::BadEncodingByte));
  if (!text) {
    Bytes message = std::get<RwBytes>(data).into_vec();
    reports = report_codec::encode_message(report_id, echo, cmd, index, message, 0);
  } else if (text->encoding_byte()) {
    Bytes message = text->into_vec();
    reports = report_codec::encode_message(report_id, echo, cmd, index, message, *text->encoding_byte());
  }
  if (!reports) {
    debug_log("Request with header: Encode report failed: " + reports.error().to_string());
    slot->abandon();
    return err(ExchangeFailure::EncodeFailed);
  }

  // All but the last report, then arm the slot: only a reply that comes after
  // the whole request went out can be this request's reply.
  std::vector<Bytes> head(reports->begin(), reports->end() - 1);
  bool sent = send_hid_report(uuid, head).ok();
  if (sent) {
    slot->arm();
    sent = send_hid_report(uuid, {reports->back()}).ok();
  }
  if (!sent) {
    debug_log("Request with header: Send report failed");
    slot->abandon();
    return err(ExchangeFailure::SendFailed);
  }

  auto reply = slot->wait_for(timing().reply_limit);
  if (!reply) {
    debug_log("request_response Timeout " + key_text(report_id, cmd, index));
    debug_log("Request with header: No response from device");
    return err(ExchangeFailure::NoReply);
  }
  HidReportHeader header = HidReportHeader::new_(RwBytes::new_(reply->header));
  if (!text) return std::make_pair(header, Record(RwBytes::new_(std::move(reply->payload))));
  StringContent content = StringContent::new_(RwBytes::new_(std::move(reply->payload)));
  content.encoding_byte(reply->status());
  return std::make_pair(header, Record(content));
}

std::optional<std::pair<HidReportHeader, Record>> request_with_header(
    u128 uuid, std::uint8_t report_id, std::uint8_t echo, std::uint8_t cmd, std::uint8_t index,
    const Record& data) {
  auto outcome = exchange(uuid, report_id, echo, cmd, index, data);
  if (!outcome) return std::nullopt;
  return std::move(*outcome);
}

std::optional<Record> request(u128 uuid, std::uint8_t report_id, std::uint8_t echo,
                              std::uint8_t cmd, std::uint8_t index, const Record& data) {
  auto reply = request_with_header(uuid, report_id, echo, cmd, index, data);
  if (!reply) return std::nullopt;
  auto status = reply->first.status();
  if (!status || !report_codec::is_success_status(*status)) return std::nullopt;
  return std::move(reply->second);
}

std::vector<Record> request_all_index(u128 uuid, std::uint8_t report_id, std::uint8_t cmd,
                                      bool text_records) {
  using report_codec::hex2;
  constexpr int kMaxMisses = 8;
  constexpr int kLastIndex = 254;
  std::vector<Record> items;
  int misses = 0;
  int index = 0;
  while (misses < kMaxMisses) {
    Record empty = text_records ? Record(StringContent::empty()) : Record(RwBytes::new_({}));
    auto idx = static_cast<std::uint8_t>(index);
    auto reply = request_with_header(uuid, report_id, report_codec::kEchoRequest, cmd, idx, empty);
    if (!reply) {
      debug_log("Request all index: No response from device " + hex2(cmd) + " " + hex2(idx));
      ++misses;
      continue;
    }
    misses = 0;
    std::uint8_t status = reply->first.status().value_or(report_codec::kStatusMore);
    if (!report_codec::is_success_status(status)) {
      debug_log("Request all index: Response from device with bad status " + hex2(cmd) + " " +
                hex2(idx) + " " + hex2(status));
      break;
    }
    items.push_back(std::move(reply->second));
    if (index == kLastIndex) {
      debug_log("Request all index: Reached end of index " + hex2(cmd) + " ");
      break;
    }
    ++index;
  }
  if (misses >= kMaxMisses)
    debug_log("Request all index: Too many consecutive failures for cmd " + hex2(cmd));
  debug_log("Request all index: Done with " + std::to_string(items.size()) + " elements");
  return items;
}

}  // namespace engine
}  // namespace zuvi::api::zuvi_device::device
