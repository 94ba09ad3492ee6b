/*
 * Plays the device end of the report protocol on one interface of an emulated HID device. An
 * output report enters through on_output, which checks it, joins the reports of a longer request
 * and hands the whole request to answer. That runs the command's handler, applies the injected
 * faults and frames the reply, which leaves through send_reports and send_now. The mutex guards
 * the handlers, the partial requests, the log and the held replies, while the fault counters are
 * atomics. Handlers run and reports go out with the mutex released, so a handler may broadcast or
 * register handlers itself.
 */
#include "support/emulated_firmware/emulated_firmware.hpp"

#include <thread>

namespace zuvi::testing {

namespace device_framing {

// Adds little-endian 16-bit words modulo 65536; an odd last byte counts as a low byte. The bytes
// 01 02 03 give 0x0201 + 0x03 = 0x0204.
std::uint16_t sum_words(const Bytes& bytes) {
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    sum = static_cast<std::uint16_t>(sum + (bytes[i] | (bytes[i + 1] << 8)));
  if (bytes.size() % 2 == 1) sum = static_cast<std::uint16_t>(sum + bytes.back());
  return sum;
}

std::vector<Bytes> frame(std::uint8_t report_id, std::uint8_t echo, std::uint8_t cmd,
                         std::uint8_t index, std::uint8_t final_status, const Bytes& payload) {
  const std::size_t per_report = report_id == 0x22 ? 1016 : 56;
  const std::size_t report_size = report_id == 0x22 ? 1024 : 64;
  std::vector<Bytes> reports;
  std::size_t sent = 0;
  // The body runs at least once, so an empty payload still gives one report, with a length field
  // of 4.
  do {
    std::size_t n = std::min(per_report, payload.size() - sent);
    bool last = sent + n >= payload.size();
    // The status takes the upper six bits and the data length plus 4 the lower ten; at most 1016 +
    // 4 = 1020 fits. Status 1 marks a report with more to follow. A payload of 100 bytes under
    // 0x21 becomes 56 bytes with word 0x043C, then 44 bytes with 0x0030 for a final status of 0.
    std::uint16_t word = static_cast<std::uint16_t>(((last ? final_status : 1) << 10) | (n + 4));
    Bytes report(report_size, 0);  // a device always sends whole reports
    report[0] = report_id;
    report[1] = echo;
    report[4] = static_cast<std::uint8_t>(word);
    report[5] = static_cast<std::uint8_t>(word >> 8);
    report[6] = cmd;
    report[7] = index;
    std::copy_n(payload.begin() + static_cast<std::ptrdiff_t>(sent), n, report.begin() + 8);
    // The sum is taken while bytes 2 and 3 are still zero, so a receiver has to clear them before
    // summing.
    if (echo == 0x13) {
      std::uint16_t crc = sum_words(report);
      report[2] = static_cast<std::uint8_t>(crc);
      report[3] = static_cast<std::uint8_t>(crc >> 8);
    }
    reports.push_back(std::move(report));
    sent += n;
  } while (sent < payload.size());
  return reports;
}

}  // namespace device_framing

EmulatedFirmware::EmulatedFirmware(std::shared_ptr<EmulatedDevice> device, std::size_t interface)
    : device_(std::move(device)), interface_(interface) {
  device_->set_output_handler(interface_, [this](const Bytes& report) { on_output(report); });
}

EmulatedFirmware::~EmulatedFirmware() {
  // The output handler captures this, so it goes first; then no new request can start a delayed
  // reply during the wait. The delayed threads own references to the device and the counter, not
  // to this object.
  device_->set_output_handler(interface_, nullptr);
  while (*pending_delayed_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void EmulatedFirmware::on(std::uint8_t cmd, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[cmd] = std::move(handler);
}

void EmulatedFirmware::on_output(const Bytes& report) {
  if (report.size() < 8 || (report[0] != 0x21 && report[0] != 0x22)) return;
  Bytes copy = report;
  const std::uint16_t crc = static_cast<std::uint16_t>(copy[2] | (copy[3] << 8));
  copy[2] = copy[3] = 0;
  const std::uint16_t word = static_cast<std::uint16_t>(copy[4] | (copy[5] << 8));
  const std::size_t len = word & 0x3FF;
  const std::uint8_t report_status = static_cast<std::uint8_t>(word >> 10);
  FirmwareRequest request{copy[0], copy[6], copy[7], report_status, {}};
  // The length field counts 4 bytes besides the data, which starts at byte 8. A 64-byte report
  // therefore allows lengths from 4 to 60, that is 0 to 56 bytes of data.
  if (device_framing::sum_words(copy) != crc || len < 4 || len + 4 > copy.size()) {
    ++checksum_failures_;
    send_reports(device_framing::frame(request.report_id, 0x13, request.cmd, request.index,
                                       status::kCrcError, {}));
    return;
  }
  Bytes chunk(copy.begin() + 8, copy.begin() + 8 + static_cast<std::ptrdiff_t>(len - 4));
  // Requests are joined per report id, command and index, so reports of different records may
  // interleave.
  auto key = std::make_tuple(request.report_id, request.cmd, request.index);
  {
    std::lock_guard lock(mutex_);
    auto& partial = partial_[key];
    partial.insert(partial.end(), chunk.begin(), chunk.end());
    if (report_status == 1) return;
    request.payload = std::move(partial);
    partial_.erase(key);
    // The request is logged before its handler runs, so wait_received can return before the
    // request has taken effect.
    received_.push_back(request);
    if (received_.size() > kReceivedKept) received_.pop_front();
    ++received_count_;
    received_cv_.notify_all();
  }
  answer(request);
}

void EmulatedFirmware::answer(const FirmwareRequest& request) {
  Handler handler;
  {
    // The handler is copied out so that it runs without the mutex.
    std::lock_guard lock(mutex_);
    auto it = handlers_.find(request.cmd);
    if (it != handlers_.end()) handler = it->second;
  }
  std::optional<FirmwareReply> reply =
      handler ? handler(request) : FirmwareReply{status::kUnknownCommand, {}};
  // A silent handler uses up none of the counted faults.
  if (!reply) return;
  if (drop_ > 0) {
    --drop_;
    return;
  }
  auto reports = device_framing::frame(request.report_id, 0x13, request.cmd, request.index,
                                       reply->status, reply->payload);
  if (corrupt_ > 0) {
    --corrupt_;
    // Byte 8 is the low half of a summed word, so the flip changes the sum even where the byte is
    // only padding.
    reports.back()[8] ^= 0x5A;  // the checksum no longer matches
  }
  if (duplicate_ > 0) {
    --duplicate_;
    auto copy = reports;
    reports.insert(reports.end(), copy.begin(), copy.end());
  }
  {
    std::lock_guard lock(mutex_);
    // The predicate runs under the mutex, so it must not call back into this object. It is dropped
    // after its first match, and one write at most is held.
    if (hold_write_ && !held_write_ && !request.payload.empty() && hold_write_(request)) {
      hold_write_ = nullptr;
      held_write_ = std::move(reports);
      return;
    }
  }
  send_reports(std::move(reports));
}

void EmulatedFirmware::hold_next_write(std::function<bool(const FirmwareRequest&)> which) {
  std::lock_guard lock(mutex_);
  hold_write_ = std::move(which);
}

bool EmulatedFirmware::write_held() const {
  std::lock_guard lock(mutex_);
  return held_write_.has_value();
}

void EmulatedFirmware::release_held_write() {
  // The answer is taken out under the lock and sent after it, because send_reports locks the same
  // mutex.
  std::optional<std::vector<Bytes>> kept;
  {
    std::lock_guard lock(mutex_);
    hold_write_ = nullptr;
    kept.swap(held_write_);
  }
  if (kept) send_reports(std::move(*kept));
}

void EmulatedFirmware::hold_replies() {
  std::lock_guard lock(mutex_);
  holding_ = true;
}

void EmulatedFirmware::release_replies() {
  // A reply made meanwhile queues behind the kept ones, so all go in order.
  for (;;) {
    std::vector<Bytes> reports;
    {
      std::lock_guard lock(mutex_);
      // Holding ends under the same lock that finds the queue empty, so no reply can slip in
      // between and overtake.
      if (held_.empty()) {
        holding_ = false;
        return;
      }
      reports = std::move(held_.front());
      held_.pop_front();
    }
    // Calling send_reports here would queue the reply again, since holding is still on.
    send_now(std::move(reports));
  }
}

std::size_t EmulatedFirmware::replies_held() const {
  std::lock_guard lock(mutex_);
  return held_.size();
}

void EmulatedFirmware::send_held_replies() {
  std::deque<std::vector<Bytes>> kept;
  {
    std::lock_guard lock(mutex_);
    kept.swap(held_);
  }
  for (auto& reports : kept) send_now(std::move(reports));
}

void EmulatedFirmware::send_reports(std::vector<Bytes> reports) {
  {
    std::lock_guard lock(mutex_);
    if (holding_) {
      held_.push_back(std::move(reports));
      return;
    }
  }
  send_now(std::move(reports));
}

void EmulatedFirmware::send_now(std::vector<Bytes> reports) {
  const int delay = delay_ms_;
  if (delay == 0) {
    device_->send_inputs(interface_, reports);
    return;
  }
  const int waiting = ++*pending_delayed_;
  int most = most_waiting_;
  // A failed exchange reloads most, so the loop ends once this count is stored or another thread
  // has stored one as high.
  while (waiting > most && !most_waiting_.compare_exchange_weak(most, waiting)) {
  }
  std::thread([device = device_, interface = interface_, reports = std::move(reports), delay,
               pending = pending_delayed_] {
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    // No longer waiting once it goes out: the host may answer it with the
    // next request before this thread runs again.
    --*pending;
    device->send_inputs(interface, reports);
  }).detach();
}

void EmulatedFirmware::broadcast(const Bytes& body, std::uint8_t report_id) {
  // Broadcasts bypass the faults, the holds and the delay.
  device_->send_inputs(interface_, device_framing::frame(report_id, 0x00, 0xFF, 0, 0, body));
}

void EmulatedFirmware::send_raw(const Bytes& report) { device_->send_input(interface_, report); }

std::vector<FirmwareRequest> EmulatedFirmware::received() const {
  std::lock_guard lock(mutex_);
  return {received_.begin(), received_.end()};
}

bool EmulatedFirmware::wait_received(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // The count covers every accepted request, including those already dropped from the log.
  return received_cv_.wait_for(lock, limit, [&] { return received_count_ >= count; });
}

}  // namespace zuvi::testing
