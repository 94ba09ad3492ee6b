/*
 * Turns raw incoming reports back into messages and matches each reply to the request waiting for
 * it. A request registers a slot, arms it when it is sent, and the slot then ends through a reply
 * in join, withdraw, expire_due or fail_all. Whichever of these claims the slot first is the one
 * that ends it. Queues, deadlines, partial messages and the screen buffer share mutex_;
 * completions run after it is released, so they can call back into the decoder.
 */
#include "zuvi/api/zuvi_device/report_decoder.hpp"

#include <algorithm>
#include <vector>

#include "api/zuvi_device/reply_watchdog.hpp"
#include "zuvi/api/hid/hid_api.hpp"
#include "zuvi/api/log.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace zuvi::api::zuvi_device::report_codec {

using log::debug_log;

namespace {

// A report as it may appear in a log line: password payloads stay out.
std::string loggable(std::uint8_t cmd, const Bytes& report) {
  if (!is_secret_command(cmd)) return hex_list(report);
  std::span<const std::uint8_t> head(report.data(), std::min(report.size(), kHeaderSize));
  return hex_list(head) + " (payload withheld)";
}

std::string key_text(const MessageKey& key) { return hex2(key.cmd) + " " + hex2(key.index); }

}  // namespace

// Moving the completion out first releases it from the slot and keeps a second call from running
// it again. Callers claim the slot beforehand and hold no lock here.
void ReplySlot::end(std::optional<Reply> reply) {
  auto completion = std::move(completion_);
  if (completion) completion(std::move(reply));
}

ReportDecoder::ReportDecoder(u128 uuid, BroadcastHandler broadcast_handler)
    : uuid_(uuid), broadcast_handler_(std::move(broadcast_handler)) {}

// Requests still waiting are ended without a reply, so nobody is left waiting on a decoder that is
// gone.
ReportDecoder::~ReportDecoder() { fail_all(); }

// The new slot starts as unsent and cannot take a reply until arm moves it. If nobody else waits
// on the key, gathered parts of an abandoned message are thrown away, as they would otherwise be
// put in front of this request's reply.
std::shared_ptr<ReplySlot> ReportDecoder::register_slot(const MessageKey& key, ReplyFilter filter,
                                                        ReplySlot::Completion completion) {
  auto slot = std::make_shared<ReplySlot>(key, std::move(filter), std::move(completion));
  std::lock_guard lock(mutex_);
  auto& waiting = waiters_[key];
  // Only live slots stay queued, so empty queues mean nobody waits.
  if (waiting.armed.empty() && waiting.unsent.empty()) partials_.erase(key);
  waiting.unsent.push_back(slot);
  return slot;
}

void ReportDecoder::arm(const std::shared_ptr<ReplySlot>& slot,
                        std::optional<Clock::time_point> deadline) {
  bool watch = false;
  {
    std::lock_guard lock(mutex_);
    // A slot may be withdrawn or failed before its request is sent. Arming it then would put an
    // ended slot back in the queue, breaking the rule take_waiter relies on.
    if (slot->finished()) return;
    if (deadline) {
      slot->deadline_ = *deadline;
      // The sequence keeps slots with equal deadlines apart in the map. Numbers start at 1, so 0
      // tells forget that the slot has no deadline entry.
      slot->sequence_ = ++next_sequence_;
      deadlines_.emplace(std::make_pair(*deadline, slot->sequence_), slot);
      watch = !watched_;
      watched_ = true;
    }
    auto& waiting = waiters_[slot->key()];
    std::erase(waiting.unsent, slot);
    // Appending keeps the queue in arming order, which lets take_waiter treat the front as the
    // oldest request.
    waiting.armed.push_back(slot);
    slot->armed_.store(true, std::memory_order_release);
  }
  // Without a deadline the watchdog plays no part: the slot waits for a reply, withdraw or
  // fail_all.
  if (!deadline) return;
  if (watch) {
    auto self = weak_from_this();
    if (!self.expired()) ReplyWatchdog::instance().watch(std::move(self));
  }
  // Must follow watch: if the deadline passed before the decoder was listed, the watchdog would
  // look, find nothing here and go idle.
  ReplyWatchdog::instance().expect(*deadline);
}

// Call with mutex_ held and after claiming the slot. It removes the slot from whichever queue
// holds it and drops its deadline, so no later pass meets it again.
void ReportDecoder::forget(const std::shared_ptr<ReplySlot>& slot) {
  if (auto it = waiters_.find(slot->key()); it != waiters_.end()) {
    auto& armed = it->second.armed;
    if (auto pos = std::find(armed.begin(), armed.end(), slot); pos != armed.end()) armed.erase(pos);
    std::erase(it->second.unsent, slot);
  }
  if (slot->sequence_ != 0) deadlines_.erase({slot->deadline_, slot->sequence_});
}

// False means another ending claimed the slot first and its completion is left to that one. On
// true, the completion has already run on this thread with no reply.
bool ReportDecoder::withdraw(const std::shared_ptr<ReplySlot>& slot) {
  {
    std::lock_guard lock(mutex_);
    if (!slot->claim()) return false;
    forget(slot);
  }
  slot->end(std::nullopt);
  return true;
}

// Entries are ordered by deadline, so the first one still ahead stops the scan and its time is
// returned for the watchdog's next look. With deadlines 100, 100 and 250 at time 120, two slots
// expire and 250 comes back; with none left the result is empty.
std::optional<Clock::time_point> ReportDecoder::expire_due(
    Clock::time_point now, const std::function<void(std::function<void()>)>& run_ending) {
  std::vector<std::shared_ptr<ReplySlot>> expired;
  std::optional<Clock::time_point> ahead;
  {
    std::lock_guard lock(mutex_);
    while (!deadlines_.empty()) {
      auto first = deadlines_.begin();
      if (first->first.first > now) {
        ahead = first->first.first;
        break;
      }
      // Copied out because forget erases the map entry that first points to.
      auto slot = first->second;
      if (slot->claim()) {
        forget(slot);
        expired.push_back(std::move(slot));
      } else {
        // A slot claimed elsewhere still has to leave the map, or the loop would meet the same
        // entry forever.
        deadlines_.erase(first);
      }
    }
  }
  for (auto& slot : expired) run_ending([slot] { slot->end(std::nullopt); });
  return ahead;
}

// Slots are claimed and collected under the lock, and ended only once the maps are cleared, so a
// completion that registers a new request finds clean queues and its slot is not swept away.
void ReportDecoder::fail_all() {
  std::vector<std::shared_ptr<ReplySlot>> waiting;
  {
    std::lock_guard lock(mutex_);
    for (auto& [key, queued] : waiters_) {
      for (auto& slot : queued.armed)
        if (slot->claim()) waiting.push_back(slot);
      for (auto& slot : queued.unsent)
        if (slot->claim()) waiting.push_back(slot);
    }
    waiters_.clear();
    deadlines_.clear();
  }
  for (auto& slot : waiting) slot->end(std::nullopt);
}

std::size_t ReportDecoder::waiting_slots() const {
  std::lock_guard lock(mutex_);
  std::size_t count = 0;
  for (const auto& [key, queued] : waiters_) count += queued.armed.size() + queued.unsent.size();
  return count;
}

std::size_t ReportDecoder::partial_bytes() const {
  std::lock_guard lock(mutex_);
  std::size_t bytes = 0;
  for (const auto& [key, partial] : partials_) bytes += partial.size();
  return bytes;
}

// Takes one report as read from the device. Reports with another id or echo are ignored and count
// as success; errors are kept for reports that are too short, fail the checksum or state an
// impossible length.
Result<void, ReportError> ReportDecoder::join(Bytes report) {
  std::shared_ptr<ReplySlot> answered;
  std::optional<Reply> reply;
  {
    std::lock_guard lock(mutex_);
    if (report.size() < kHeaderSize) {
      log::warning_log("Bad Report Header Length " + std::to_string(report.size()));
      return err(ReportError(ReportError::Kind::BadReportHeaderLength, report.size()));
    }
    const std::uint8_t report_id = report[0];
    if (report_id != kReportId64 && report_id != kReportId1024) return {};
    const std::uint8_t echo = report[1];
    const std::uint8_t cmd = report[6];
    if (echo == kEchoRequest) {
      const std::uint16_t crc = static_cast<std::uint16_t>(report[2] | (report[3] << 8));
      // The sender summed the report with these two bytes at zero, so they are cleared before
      // summing again.
      report[2] = report[3] = 0;
      if (checksum(report) != crc) {
        log::warning_log("CRC error, broken packet: " + loggable(cmd, report));
        return err(ReportError(ReportError::Kind::CrcError));
      }
      // Counts reports, not messages: a reply in three parts adds three, whether or not anyone
      // waits for it.
      replies_.fetch_add(1, std::memory_order_relaxed);
    } else if (echo != kEchoBroadcast) {
      return {};
    }
    const std::uint8_t index = report[7];
    const std::uint16_t sta_len = static_cast<std::uint16_t>(report[4] | (report[5] << 8));
    const std::size_t len = sta_len & 0x3FF;
    // The length leaves out the first four bytes, so 60 means a 64-byte report. A shorter one is
    // filled with zeros before the payload pointers are taken, which keeps them inside the buffer.
    if (len + 4 > report.size()) {
      log::warning_log("Bad Report Length " + std::to_string(report.size()));
      report.resize(len + 4, 0);
    }
    // The length includes four header bytes; anything below 4 would make len - 4 wrap to a huge
    // payload size.
    if (len < 4) return err(ReportError(ReportError::Kind::BadReportHeader));
    const std::uint8_t status = static_cast<std::uint8_t>(sta_len >> 10);
    log_status(status, cmd, index, report);

    const MessageKey key{report_id, cmd, index};
    const std::uint8_t* payload_begin = report.data() + kHeaderSize;
    const std::uint8_t* payload_end = payload_begin + (len - 4);
    if (status == kStatusMore) {
      gather_partial(key, payload_begin, payload_end);
      return {};
    }
    Bytes message;
    // Earlier parts go in front of this last one: 56 gathered bytes and 4 new ones make a 60-byte
    // message.
    if (auto it = partials_.find(key); it != partials_.end()) {
      message = std::move(it->second);
      partials_.erase(it);
    }
    message.insert(message.end(), payload_begin, payload_end);
    // The header comes from the last report, so a reply filter sees the final status, not
    // kStatusMore.
    Bytes header(report.begin(), report.begin() + kHeaderSize);
    if (cmd == device::cmd::kBroadcast && echo == kEchoBroadcast) {
      // The handler runs with mutex_ held, so registering, arming and expiring on this decoder
      // wait until it returns.
      if (broadcast_handler_) broadcast_handler_(uuid_, std::move(message));
      return {};
    }
    // Screen data goes to the shared buffer and never reaches take_waiter, so a slot registered
    // for this command is not ended by its reply.
    if (cmd == device::cmd::kScreenBuffer) {
      fill_screen_buffer(message);
      return {};
    }
    reply = Reply{std::move(header), std::move(message)};
    answered = take_waiter(key, *reply);
  }
  if (answered)
    hid::hid_api::run_when_reader_idle(
        [answered = std::move(answered), reply = std::move(reply)]() mutable { answered->end(std::move(reply)); });
  return {};
}

void ReportDecoder::gather_partial(const MessageKey& key, const std::uint8_t* begin,
                                   const std::uint8_t* end) {
  auto& partial = partials_[key];
  const auto added = static_cast<std::size_t>(end - begin);
  // Checked before inserting, so a gathered message never exceeds kMaxMessageSize even if the
  // device keeps sending parts.
  if (partial.size() + added > kMaxMessageSize) {
    log::warning_log("Partial message dropped, longer than any reply: " + key_text(key));
    partials_.erase(key);
    return;
  }
  partial.insert(partial.end(), begin, end);
}

void ReportDecoder::log_status(std::uint8_t status, std::uint8_t cmd, std::uint8_t index,
                               const Bytes& report) {
  if (status == kStatusDone || status == kStatusMore || status == kStatusGb18030) return;
  // Answers that walks and probes meet in normal use are narration; the
  // device refusing a request is a warning.
  using log::Level;
  const auto [level, what] = [&]() -> std::pair<Level, const char*> {
    switch (status) {
      case kStatusUtf16: return {Level::debug, "UTF16LE string: "};
      case 16: return {Level::debug, "Index does not exist: "};
      case kStatusLengthAnswer: return {Level::debug, "Data length too long: "};
      case 18: return {Level::warning, "Data length too short: "};
      case 19: return {Level::warning, "Data mismatch: "};
      case 20: return {Level::warning, "Alignment error: "};
      case 60: return {Level::warning, "CRC error: "};
      case 61: return {Level::warning, "Data length too long: "};
      case 62: return {Level::warning, "Index cannot be written: "};
      case 63: return {Level::debug, "Cmd does not exist: "};
      default: return {Level::warning, nullptr};
    }
  }();
  // Leaves before any text is built when nobody would see the line.
  if (level == Level::debug && !log::debug_enabled()) return;
  if (!what) {
    log::log(level, "Unknown status: " + hex2(cmd) + " " + hex2(status));
    return;
  }
  std::string line = what + hex2(cmd) + " " + hex2(index);
  if (status == kStatusLengthAnswer) {
    // The length answer's first word is the length; the rest of the report is padding.
    std::uint32_t length = 0;
    // Reads the word low byte first, so 00 04 00 00 gives 1024; the size check stops at the end of
    // a short report.
    for (std::size_t i = 0; i < 4 && kHeaderSize + i < report.size(); ++i)
      length |= static_cast<std::uint32_t>(report[kHeaderSize + i]) << (8 * i);
    line += " max len " + std::to_string(length);
  } else if (status == 60) {
    line += " " + loggable(cmd, report);
  }
  log::log(level, line);
}

void ReportDecoder::fill_screen_buffer(const Bytes& message) {
  if (message.size() < 4) {
    log::warning_log("Failed to fill screen buffer: Bad Screen Buffer");
    return;
  }
  const std::size_t offset = static_cast<std::size_t>(message[0]) | (message[1] << 8) |
                             (message[2] << 16) | (static_cast<std::size_t>(message[3]) << 24);
  const std::size_t data_len = message.size() - 4;
  // Subtracting from the buffer size, after the offset is known to fit, avoids the overflow that
  // offset + data_len could produce.
  if (offset > screen_buffer_.size() || data_len > screen_buffer_.size() - offset) {
    // The buffer keeps the size the last pull set: a reply nobody asked for
    // never makes it grow.
    log::warning_log("Failed to fill screen buffer: Bad Screen Buffer");
    if (offset >= screen_buffer_.size()) return;
  }
  // What fits is still copied after the warning: 20 bytes at offset 990 of a 1000-byte buffer
  // store the first 10.
  const std::size_t fits = std::min(data_len, screen_buffer_.size() - offset);
  std::copy_n(message.begin() + 4, fits, screen_buffer_.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Call with mutex_ held. Returns the slot already claimed and unqueued, leaving the caller to end
// it after unlocking, or null when the reply belongs to nobody.
std::shared_ptr<ReplySlot> ReportDecoder::take_waiter(const MessageKey& key, const Reply& reply) {
  auto it = waiters_.find(key);
  if (it == waiters_.end()) {
    debug_log("No waiter list found for: " + hex2(key.cmd));
    return nullptr;
  }
  auto& queued = it->second;
  if (queued.armed.empty()) {
    if (queued.unsent.empty()) {
      debug_log("No waiter found");
    } else {
      // The waiting requests have not even been sent: this is the late
      // answer to one that gave up.
      debug_log("Stale reply dropped: " + key_text(key));
    }
    return nullptr;
  }
  const auto& oldest = queued.armed.front();
  // A rejected reply leaves the oldest request armed, and the requests behind it are not tried.
  if (!oldest->accepts(reply)) {
    debug_log("Reply does not match its request: " + key_text(key));
    return nullptr;
  }
  // This copy keeps the slot alive: oldest refers to the queue element that forget erases.
  auto slot = oldest;
  // Every other ending claims its slot under this lock and takes it out of
  // the queue, so a queued slot is always still waiting.
  slot->claim();
  forget(slot);
  return slot;
}

void ReportDecoder::resize_screen_buffer(std::size_t size) {
  std::lock_guard lock(mutex_);
  screen_buffer_.resize(size, 0);
}

void ReportDecoder::get_screen_buffer(Bytes& target) const {
  std::lock_guard lock(mutex_);
  target = screen_buffer_;
}

// Resizing and copying under one lock guarantees the copy has the requested size, which separate
// resize and get calls could not if another thread resized in between. Bytes already present are
// kept and added ones are zero.
Bytes ReportDecoder::resized_screen_buffer(std::size_t size) {
  std::lock_guard lock(mutex_);
  screen_buffer_.resize(size, 0);
  return screen_buffer_;
}

}  // namespace zuvi::api::zuvi_device::report_codec
