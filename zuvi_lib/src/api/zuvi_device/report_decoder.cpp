#include "zuvi/api/zuvi_device/report_decoder.hpp"

#include <algorithm>

#include "zuvi/api/log.hpp"

namespace zuvi::api::zuvi_device::report_codec {

using log::debug_log;

namespace {

// A report as it may appear in a log line: password payloads stay out.
std::string loggable(std::uint8_t cmd, const Bytes& report) {
  if (!is_secret_command(cmd)) return hex_list(report);
  std::span<const std::uint8_t> head(report.data(), std::min(report.size(), kHeaderSize));
  return hex_list(head) + " (payload withheld)";
}

}  // namespace

void ReplySlot::arm() {
  std::lock_guard lock(mutex_);
  armed_ = true;
}

bool ReplySlot::armed() const {
  std::lock_guard lock(mutex_);
  return armed_;
}

bool ReplySlot::deliver(Reply& reply) {
  std::lock_guard lock(mutex_);
  if (abandoned_ || reply_) return false;
  reply_ = std::move(reply);
  arrived_.notify_all();
  return true;
}

std::optional<Reply> ReplySlot::wait_for(std::chrono::nanoseconds limit) {
  std::unique_lock lock(mutex_);
  arrived_.wait_for(lock, limit, [&] { return reply_.has_value(); });
  if (!reply_) abandoned_ = true;  // give up atomically with the last look
  return std::move(reply_);
}

void ReplySlot::abandon() {
  std::lock_guard lock(mutex_);
  abandoned_ = true;
}

bool ReplySlot::abandoned() const {
  std::lock_guard lock(mutex_);
  return abandoned_;
}

ReportDecoder::ReportDecoder(u128 uuid, BroadcastHandler broadcast_handler)
    : uuid_(uuid), broadcast_handler_(std::move(broadcast_handler)) {}

std::shared_ptr<ReplySlot> ReportDecoder::register_slot(const MessageKey& key, ReplyFilter filter) {
  auto slot = std::make_shared<ReplySlot>(std::move(filter));
  std::lock_guard lock(mutex_);
  std::lock_guard waiters_lock(waiters_mutex_);
  auto& queue = waiters_[key];
  bool someone_waits = std::any_of(queue.begin(), queue.end(),
                                   [](const auto& s) { return !s->abandoned(); });
  if (!someone_waits) partials_.erase(key);
  queue.push_back(slot);
  return slot;
}

Result<void, ReportError> ReportDecoder::join(Bytes report) {
  std::lock_guard lock(mutex_);
  if (report.size() < kHeaderSize) {
    debug_log("Bad Report Header Length " + std::to_string(report.size()));
    return err(ReportError(ReportError::Kind::BadReportHeaderLength, report.size()));
  }
  const std::uint8_t report_id = report[0];
  if (report_id != kReportId64 && report_id != kReportId1024) return {};
  const std::uint8_t echo = report[1];
  const std::uint8_t cmd = report[6];
  if (echo == kEchoRequest) {
    const std::uint16_t crc = static_cast<std::uint16_t>(report[2] | (report[3] << 8));
    report[2] = report[3] = 0;
    if (checksum(report) != crc) {
      debug_log("CRC error, broken packet: " + loggable(cmd, report));
      return err(ReportError(ReportError::Kind::CrcError));
    }
  } else if (echo != kEchoBroadcast) {
    return {};
  }
  const std::uint8_t index = report[7];
  const std::uint16_t sta_len = static_cast<std::uint16_t>(report[4] | (report[5] << 8));
  const std::size_t len = sta_len & 0x3FF;
  if (len + 4 > report.size()) {
    debug_log("Bad Report Length " + std::to_string(report.size()));
    report.resize(len + 4, 0);
  }
  if (len < 4) return err(ReportError(ReportError::Kind::BadReportHeader));
  const std::uint8_t status = static_cast<std::uint8_t>(sta_len >> 10);
  log_status(status, cmd, index, report);

  const MessageKey key{report_id, cmd, index};
  auto payload_begin = report.begin() + static_cast<std::ptrdiff_t>(kHeaderSize);
  auto payload_end = payload_begin + static_cast<std::ptrdiff_t>(len - 4);
  if (status == kStatusMore) {
    auto& partial = partials_[key];
    partial.insert(partial.end(), payload_begin, payload_end);
    return {};
  }
  Bytes message;
  if (auto it = partials_.find(key); it != partials_.end()) {
    message = std::move(it->second);
    partials_.erase(it);
  }
  message.insert(message.end(), payload_begin, payload_end);
  on_package_complete(Bytes(report.begin(), report.begin() + kHeaderSize), std::move(message));
  return {};
}

void ReportDecoder::log_status(std::uint8_t status, std::uint8_t cmd, std::uint8_t index,
                               const Bytes& report) {
  const std::string ci = hex2(cmd) + " " + hex2(index);
  switch (status) {
    case 0: case 1: case 2: return;
    case 3: debug_log("UTF16LE string: " + ci); return;
    case 16: debug_log("Index does not exist: " + ci); return;
    case 17: debug_log("Data length too long: " + ci + " max len " + loggable(cmd, report)); return;
    case 18: debug_log("Data length too short: " + ci); return;
    case 19: debug_log("Data mismatch: " + ci); return;
    case 20: debug_log("Alignment error: " + ci); return;
    case 60: debug_log("CRC error: " + ci + " " + loggable(cmd, report)); return;
    case 61: debug_log("Data length too long: " + ci); return;
    case 62: debug_log("Index cannot be written: " + ci); return;
    case 63: debug_log("Cmd does not exist: " + ci); return;
    default: debug_log("Unknown status: " + hex2(cmd) + " " + hex2(status)); return;
  }
}

void ReportDecoder::on_package_complete(const Bytes& header, Bytes message) {
  const std::uint8_t cmd = header[6];
  if (cmd == kCmdBroadcast && header[1] == kEchoBroadcast) {
    if (broadcast_handler_) broadcast_handler_(uuid_, std::move(message));
    return;
  }
  if (cmd == kCmdScreenBuffer) {
    fill_screen_buffer(message);
    return;
  }
  deliver_reply(MessageKey{header[0], cmd, header[7]}, header, std::move(message));
}

void ReportDecoder::fill_screen_buffer(const Bytes& message) {
  if (message.size() < 4) {
    debug_log("Failed to fill screen buffer: Bad Screen Buffer");
    return;
  }
  const std::size_t offset = static_cast<std::size_t>(message[0]) | (message[1] << 8) |
                             (message[2] << 16) | (static_cast<std::size_t>(message[3]) << 24);
  if (offset > screen_buffer_.size()) {
    debug_log("Failed to fill screen buffer: Bad Screen Buffer");
    return;
  }
  const std::size_t data_len = message.size() - 4;
  if (offset + data_len > screen_buffer_.size()) screen_buffer_.resize(offset + data_len);
  std::copy(message.begin() + 4, message.end(),
            screen_buffer_.begin() + static_cast<std::ptrdiff_t>(offset));
}

void ReportDecoder::deliver_reply(const MessageKey& key, const Bytes& header, Bytes message) {
  Reply reply{header, std::move(message)};
  std::shared_ptr<ReplySlot> taken;
  {
    std::lock_guard waiters_lock(waiters_mutex_);
    auto it = waiters_.find(key);
    if (it == waiters_.end()) {
      debug_log("No waiter list found for: " + hex2(key.cmd));
      return;
    }
    auto& queue = it->second;
    while (!queue.empty() && queue.front()->abandoned()) queue.pop_front();
    if (queue.empty()) {
      debug_log("No waiter found");
      return;
    }
    if (!queue.front()->armed()) {
      // The oldest waiting request has not even been sent: this is the late
      // answer to one that gave up.
      debug_log("Stale reply dropped: " + hex2(key.cmd) + " " + hex2(key.index));
      return;
    }
    if (!queue.front()->accepts(reply)) {
      debug_log("Reply does not match its request: " + hex2(key.cmd) + " " + hex2(key.index));
      return;
    }
    taken = queue.front();
    queue.pop_front();
  }
  if (!taken->deliver(reply))
    debug_log("tx send Error: " + hex_list(reply.header) + " " +
              (is_secret_command(key.cmd) ? std::string("(payload withheld)") : hex_list(reply.payload)));
}

void ReportDecoder::resize_screen_buffer(std::size_t size) {
  std::lock_guard lock(mutex_);
  screen_buffer_.resize(size, 0);
}

void ReportDecoder::get_screen_buffer(Bytes& target) const {
  std::lock_guard lock(mutex_);
  target = screen_buffer_;
}

Bytes ReportDecoder::resized_screen_buffer(std::size_t size) {
  std::lock_guard lock(mutex_);
  screen_buffer_.resize(size, 0);
  return screen_buffer_;
}

}  // namespace zuvi::api::zuvi_device::report_codec
