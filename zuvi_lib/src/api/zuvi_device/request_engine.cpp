/*
 * Sends request records to a device and completes a task with either the reply or the reason there
 * is none. Nearly everything rests on exchange(): it encodes the record, registers a reply slot
 * with the channel's decoder and queues the reports, and the slot's end and the write's outcome
 * then meet in a shared PendingExchange that completes the promise. The coroutines at the end
 * await exchanges and reduce the failures to absent results or shorter lists. Beside this, the
 * process-wide time limits and a per-device cache of report id flags are kept here for callers on
 * different threads.
 */
#include "api/zuvi_device/request_engine.hpp"

#include <atomic>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "api/zuvi_device/device_registry.hpp"
#include "zuvi/api/hid/hid_api.hpp"
#include "zuvi/api/log.hpp"

namespace zuvi::api::zuvi_device::device {

namespace {

// Read on every request, so kept in atomics rather than behind a lock.
std::atomic<std::chrono::milliseconds::rep> write_limit_ms{Timing{}.write_limit.count()};
std::atomic<std::chrono::milliseconds::rep> reply_limit_ms{Timing{}.reply_limit.count()};
std::atomic<std::chrono::milliseconds::rep> probe_window_ms{Timing{}.report_id_probe_window.count()};

// REPORT_ID_CACHE_MAP. Asked on every request, so the map's lock is shared
// and held only to find an entry; each entry has its own.
struct ReportIdCache {
  // Held during the probe as well, so concurrent callers for one device wait for its answer while
  // other devices go on unhindered.
  std::mutex mutex;
  // Set once, under the exclusive map lock, before another thread can find the entry; it is not
  // moved forward by later probes.
  std::chrono::steady_clock::time_point first_query;
  std::optional<bool> has_1024;
  std::optional<bool> has_64;
};
std::shared_mutex report_id_mutex;
std::map<u128, std::shared_ptr<ReportIdCache>>& report_id_cache() {
  // Never deleted, so no static destructor takes the map away from threads still running at exit.
  static auto* cache = new std::map<u128, std::shared_ptr<ReportIdCache>>();
  return *cache;
}

std::shared_ptr<ReportIdCache> cache_entry(u128 uuid) {
  {
    std::shared_lock lock(report_id_mutex);
    if (auto it = report_id_cache().find(uuid); it != report_id_cache().end()) return it->second;
  }
  // Another thread may have added the entry between the two locks. The lookup is therefore
  // repeated, and only a null pointer is filled in.
  std::unique_lock lock(report_id_mutex);
  auto& entry = report_id_cache()[uuid];
  if (!entry) {
    entry = std::make_shared<ReportIdCache>();
    entry->first_query = std::chrono::steady_clock::now();
  }
  // The caller gets its own shared_ptr, so forget_report_id() can erase the map's reference while
  // a probe is still using the entry.
  return entry;
}

// The device's flags, probed from the transport again while the entry is
// young or a flag is unknown.
std::pair<std::optional<bool>, std::optional<bool>> probed_flags(u128 uuid) {
  auto entry = cache_entry(uuid);
  std::lock_guard lock(entry->mutex);
  // The window counts from the first query. With a window of 500 ms, calls at 0 and 400 ms both
  // probe, and a call at 700 ms reuses the answer stored at 400 ms.
  if (std::chrono::steady_clock::now() - entry->first_query <= timing().report_id_probe_window ||
      !entry->has_1024 || !entry->has_64) {
    hid::hid_api::HidDevice hid{uuid};
    entry->has_1024 = hid.has_report_id(report_codec::kReportId1024);
    entry->has_64 = hid.has_report_id(report_codec::kReportId64);
  }
  return {entry->has_1024, entry->has_64};
}

std::string key_text(std::uint8_t report_id, std::uint8_t cmd, std::uint8_t index) {
  using report_codec::hex2;
  return "(" + hex2(report_id) + ", " + hex2(cmd) + ", " + hex2(index) + ")";
}

}  // namespace

// Each limit is stored on its own, so a timing() call running at the same moment can return a mix
// of old and new limits.
void set_timing(Timing timing) {
  write_limit_ms = timing.write_limit.count();
  reply_limit_ms = timing.reply_limit.count();
  probe_window_ms = timing.report_id_probe_window.count();
}

Timing timing() {
  return Timing{std::chrono::milliseconds(write_limit_ms.load()),
                std::chrono::milliseconds(reply_limit_ms.load()),
                std::chrono::milliseconds(probe_window_ms.load())};
}

// The next query creates a new entry with a new first_query, which opens the probe window again.
void forget_report_id(u128 uuid) {
  std::unique_lock lock(report_id_mutex);
  report_id_cache().erase(uuid);
}

namespace engine {

using log::debug_log;

std::uint8_t get_report_id(u128 uuid) {
  // The 64 id is the fallback and is returned without checking that the device has it.
  return probed_flags(uuid).first.value_or(false) ? report_codec::kReportId1024
                                                  : report_codec::kReportId64;
}

bool has_report_id(u128 uuid, std::uint8_t report_id) {
  if (log::debug_enabled()) debug_log("zuvi has_report_id " + report_codec::hex2(report_id));
  // Only these two ids are cached; a question about another id goes to the transport each time.
  if (report_id != report_codec::kReportId64 && report_id != report_codec::kReportId1024)
    return hid::hid_api::HidDevice{uuid}.has_report_id(report_id);
  const auto [has_1024, has_64] = probed_flags(uuid);
  return (report_id == report_codec::kReportId1024 ? has_1024 : has_64).value_or(false);
}

Result<void> write_one(u128 uuid, const Bytes& report) {
  auto started = std::chrono::steady_clock::now();
  auto written = hid::hid_api::write_report(uuid, report);
  if (!written) {
    log::warning_log("Send report failed: " + written.error().debug_string());
    return err(std::string("Send report failed"));
  }
  // A write that succeeded but overran the limit is an error too, so an error does not prove that
  // the device received nothing.
  if (std::chrono::steady_clock::now() - started > timing().write_limit)
    return err(std::string("Send report Timeout"));
  return {};
}

// Stops at the first failure: earlier reports have already gone out and later ones are not
// written.
Result<void> send_hid_report(u128 uuid, const std::vector<Bytes>& reports) {
  for (const auto& report : reports)
    if (auto written = write_one(uuid, report); !written) return written;
  return {};
}

namespace {

using report_codec::Reply;

Result<std::vector<Bytes>, report_codec::ReportError> encode(std::uint8_t report_id, std::uint8_t echo,
                                                            std::uint8_t cmd, std::uint8_t index,
                                                            const Record& data) {
  const auto* text = std::get_if<StringContent>(&data);
  if (!text) {
    Bytes message = std::get<RwBytes>(data).into_vec();
    return report_codec::encode_report(report_id, echo, cmd, index, message, 0);
  }
  // A text needs its encoding byte, which is passed as the last argument of encode_report; raw
  // records pass 0 there.
  if (!text->encoding_byte())
    return err(report_codec::ReportError(report_codec::ReportError::Kind::BadEncodingByte));
  Bytes message = text->into_vec();
  return report_codec::encode_report(report_id, echo, cmd, index, message, *text->encoding_byte());
}

// The reply as the caller asked for it: a text when the request was one.
std::pair<HidReportHeader, Record> reply_record(Reply reply, bool text) {
  HidReportHeader header = HidReportHeader::new_(RwBytes::new_(reply.header));
  if (!text) return {header, Record(RwBytes::new_(std::move(reply.payload)))};
  // For a text the reply's status byte doubles as the encoding byte. It is read before the payload
  // is moved out of the reply.
  const std::uint8_t encoding = reply.status();
  StringContent content = StringContent::new_(RwBytes::new_(std::move(reply.payload)));
  content.encoding_byte(encoding);
  return {header, Record(content)};
}

// What the request's reply slot and its outgoing message share.
// A slot can end without a reply while its request is still being written
// (the device left because a write failed): whether that is a failed send or
// a missing reply is known only once the writing is done.
struct PendingExchange {
  // Completed by a reply, by finish_without_reply(), or by exchange() itself when it gives up
  // before a slot is registered.
  runtime::Promise<Exchanged> promise;
  bool text = false;
  report_codec::MessageKey key;

  // Called when the slot ends. A reply completes the promise at once, whatever the state of the
  // write; an empty end does so only if the write has finished, and otherwise leaves a flag for
  // written().
  void end(std::optional<Reply> reply) {
    if (reply) {
      promise.set(reply_record(std::move(*reply), text));
      return;
    }
    bool failed = false;
    {
      std::lock_guard lock(mutex_);
      if (!written_) {
        ended_without_reply_ = true;
        return;
      }
      // Copied out under the lock so that the promise is completed after the mutex is released.
      failed = write_failed_;
    }
    finish_without_reply(failed);
  }

  // The other half of the handshake. Both flags change under the mutex, so whichever of an empty
  // end() and written() comes second completes the promise. For example, end(empty) followed by
  // written(false) gives SendFailed, and written(true) followed by end(empty) gives NoReply.
  void written(bool sent) {
    {
      std::lock_guard lock(mutex_);
      written_ = true;
      write_failed_ = !sent;
      if (!ended_without_reply_) return;
    }
    finish_without_reply(!sent);
  }

 private:
  void finish_without_reply(bool write_failed) {
    if (write_failed) {
      promise.set(err(ExchangeFailure::SendFailed));
      return;
    }
    log::warning_log("request_response Timeout " + key_text(key.report_id, key.cmd, key.index));
    debug_log("Request with header: No response from device");
    promise.set(err(ExchangeFailure::NoReply));
  }

  std::mutex mutex_;
  bool written_ = false;
  bool write_failed_ = false;
  bool ended_without_reply_ = false;
};

}  // namespace

runtime::Task<Exchanged> exchange(u128 uuid, std::uint8_t report_id, std::uint8_t echo,
                                  std::uint8_t cmd, std::uint8_t index, const Record& data,
                                  report_codec::ReplyFilter accept) {
  auto pending = std::make_shared<PendingExchange>();
  // Taken first because the early returns below complete the promise and still hand back this
  // task.
  auto task = pending->promise.task();
  auto channel = find_channel(uuid);
  if (!channel) {
    log::warning_log("No codec found for device");
    pending->promise.set(err(ExchangeFailure::NotAttached));
    return task;
  }
  // The record is encoded before exchange() returns, so the caller's reference is not needed
  // afterwards.
  auto reports = encode(report_id, echo, cmd, index, data);
  if (!reports) {
    log::warning_log("Request with header: Encode report failed: " + reports.error().to_string());
    pending->promise.set(err(ExchangeFailure::EncodeFailed));
    return task;
  }
  // Text and key must be in place before the slot is registered, because its callback reads them
  // and can run on another thread.
  pending->text = std::holds_alternative<StringContent>(data);
  pending->key = {report_id, cmd, index};
  auto decoder = channel->decoder;
  auto slot = decoder->register_slot(pending->key, std::move(accept),
                                     [pending](std::optional<Reply> reply) { pending->end(std::move(reply)); });
  // Only a reply that comes after the whole request went out can be its
  // reply, so the slot is armed just before the last report.
  const auto reply_limit = timing().reply_limit;
  // The deadline counts from the moment of arming, so time spent queued behind another message
  // does not use it up. The limit itself was read above, so a later set_timing() does not affect
  // this request.
  channel->wire->send(OutgoingMessage{
      std::move(*reports),
      [decoder, slot, reply_limit] { decoder->arm(slot, report_codec::Clock::now() + reply_limit); },
      [decoder, slot, pending](bool sent) {
        if (!sent) debug_log("Request with header: Send report failed");
        // The outcome is recorded before the slot is withdrawn, so an end() that follows finds the
        // failed write and reports SendFailed, not NoReply.
        pending->written(sent);
        if (!sent) decoder->withdraw(slot);
      }});
  return task;
}

// The record is taken by value because a coroutine keeps its parameters in its frame, while a
// reference could dangle across the co_await. The reply's status is left for the caller to judge.
runtime::Task<std::optional<std::pair<HidReportHeader, Record>>> request_with_header(
    u128 uuid, std::uint8_t report_id, std::uint8_t echo, std::uint8_t cmd, std::uint8_t index,
    Record data) {
  auto pending = exchange(uuid, report_id, echo, cmd, index, data);
  auto outcome = co_await pending;
  if (!outcome) co_return std::nullopt;
  co_return std::move(*outcome);
}

runtime::Task<std::optional<Record>> request(u128 uuid, std::uint8_t report_id, std::uint8_t echo,
                                             std::uint8_t cmd, std::uint8_t index, Record data) {
  auto pending = exchange(uuid, report_id, echo, cmd, index, data);
  auto outcome = co_await pending;
  if (!outcome) co_return std::nullopt;
  auto status = outcome->first.status();
  // Unlike request_with_header(), this drops a reply whose status is missing or not a success.
  if (!status || !report_codec::is_success_status(*status)) co_return std::nullopt;
  co_return std::move(outcome->second);
}

runtime::Task<std::vector<Record>> request_all_index(u128 uuid, std::uint8_t report_id,
                                                     std::uint8_t cmd, bool text_records) {
  using report_codec::hex2;
  constexpr int kMaxMisses = 8;
  constexpr int kLastIndex = 254;
  std::vector<Record> items;
  int misses = 0;
  int index = 0;
  // A miss repeats the same index, and any reply resets the count. Seven misses at index 3
  // followed by a reply still leave eight tries for index 4.
  while (misses < kMaxMisses) {
    Record empty = text_records ? Record(StringContent::empty()) : Record(RwBytes::new_({}));
    auto idx = static_cast<std::uint8_t>(index);
    auto pending = exchange(uuid, report_id, report_codec::kEchoRequest, cmd, idx, empty);
    auto reply = co_await pending;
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
      // A bad status ends the listing but keeps the records gathered so far; misses is 0 here, so
      // the warning below is not logged.
      break;
    }
    items.push_back(std::move(reply->second));
    // Checked after the record is stored, so a full run returns 255 records, for indexes 0 to 254,
    // and index 255 is not requested.
    if (index == kLastIndex) {
      debug_log("Request all index: Reached end of index " + hex2(cmd) + " ");
      break;
    }
    ++index;
  }
  if (misses >= kMaxMisses)
    log::warning_log("Request all index: Too many consecutive failures for cmd " + hex2(cmd));
  if (log::debug_enabled()) debug_log("Request all index: Done with " + std::to_string(items.size()) + " elements");
  co_return items;
}

}  // namespace engine
}  // namespace zuvi::api::zuvi_device::device
