#pragma once
// The receive decoder of one attached device: checks each report, joins the
// reports of a message, and hands complete messages to the waiting request,
// the broadcast handler or the screen buffer.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "zuvi/api/zuvi_device/report_codec.hpp"
#include "zuvi/u128.hpp"

namespace zuvi::api::zuvi_device::report_codec {

// A complete reply: the header of its last report and the joined payload.
struct Reply {
  Bytes header;
  Bytes payload;
  std::uint8_t status() const { return static_cast<std::uint8_t>(header.at(5) >> 2); }
};

// Whether a reply is the answer to a request, where the reply itself tells
// (an addressed read echoes its address).
using ReplyFilter = std::function<bool(const Reply&)>;

// The one-shot channel from the decoder to one waiting request.
class ReplySlot {
 public:
  explicit ReplySlot(ReplyFilter filter = {}) : filter_(std::move(filter)) {}
  // False when the reply is recognisably not this request's answer.
  bool accepts(const Reply& reply) const { return !filter_ || filter_(reply); }

  // The request's last report is about to go out: from now on a reply can be
  // its own. A reply that comes before that belongs to an earlier request.
  void arm();
  bool armed() const;
  // Takes the reply over; false (and `reply` left as it was) when the request
  // has stopped waiting.
  bool deliver(Reply& reply);
  std::optional<Reply> wait_for(std::chrono::nanoseconds limit);
  void abandon();
  bool abandoned() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::optional<Reply> reply_;
  bool armed_ = false;
  bool abandoned_ = false;
  const ReplyFilter filter_;
};

class ReportDecoder {
 public:
  using BroadcastHandler = std::function<void(u128, Bytes)>;

  ReportDecoder(u128 uuid, BroadcastHandler broadcast_handler);

  // Takes one received report (report id first). Reports of other protocols
  // are dropped and count as success.
  Result<void, ReportError> join(Bytes report);

  // Queues a reply slot for a request about to be sent. A partial message
  // that nobody waits for is dropped here: it was left by a lost report and
  // must not be put in front of the new reply.
  std::shared_ptr<ReplySlot> register_slot(const MessageKey& key, ReplyFilter filter = {});

  // The screen image gathered from screen-buffer replies.
  void resize_screen_buffer(std::size_t size);
  // Makes `target` a copy of the screen buffer.
  void get_screen_buffer(Bytes& target) const;
  // Resizes the screen buffer and copies it out, under one hold of the lock.
  Bytes resized_screen_buffer(std::size_t size);

  u128 uuid() const { return uuid_; }

 private:
  void log_status(std::uint8_t status, std::uint8_t cmd, std::uint8_t index, const Bytes& report);
  void on_package_complete(const Bytes& header, Bytes message);
  void fill_screen_buffer(const Bytes& message);
  void deliver_reply(const MessageKey& key, const Bytes& header, Bytes message);

  const u128 uuid_;
  const BroadcastHandler broadcast_handler_;
  mutable std::mutex mutex_;  // one report (or one registration) at a time
  std::map<MessageKey, Bytes> partials_;
  std::mutex waiters_mutex_;
  std::map<MessageKey, std::deque<std::shared_ptr<ReplySlot>>> waiters_;
  Bytes screen_buffer_;
};

}  // namespace zuvi::api::zuvi_device::report_codec
