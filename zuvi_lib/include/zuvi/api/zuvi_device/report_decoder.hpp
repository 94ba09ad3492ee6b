#pragma once
// The receive decoder of one attached device: checks each report, joins the
// reports of a message, and hands complete messages to the waiting request,
// the broadcast handler or the screen buffer.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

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

// No reply any operation asks for comes near this; a partial message that
// grows past it is the remains of lost reports and is dropped.
inline constexpr std::size_t kMaxMessageSize = 64 * 1024;

using Clock = std::chrono::steady_clock;

// The one-shot channel from the decoder to one request. It ends exactly once:
// with the reply, or with nothing (no reply in time, the request could not be
// sent, the device left). The ending runs the completion on the thread that
// ended it, outside every lock of the decoder.
class ReplySlot {
 public:
  using Completion = std::function<void(std::optional<Reply>)>;

  ReplySlot(MessageKey key, ReplyFilter filter, Completion completion)
      : key_(key), filter_(std::move(filter)), completion_(std::move(completion)) {}

  const MessageKey& key() const { return key_; }
  // False when the reply is recognisably not this request's answer.
  bool accepts(const Reply& reply) const { return !filter_ || filter_(reply); }
  // Whether the request's last report has gone out: only a reply that comes
  // after that can be its own.
  bool armed() const { return armed_.load(std::memory_order_acquire); }
  bool finished() const { return finished_.load(std::memory_order_acquire); }

 private:
  friend class ReportDecoder;
  // Claims the ending; only the winner may then call `end`.
  bool claim() { return !finished_.exchange(true, std::memory_order_acq_rel); }
  void end(std::optional<Reply> reply);

  const MessageKey key_;
  const ReplyFilter filter_;
  Completion completion_;
  std::atomic<bool> armed_{false};
  std::atomic<bool> finished_{false};
  Clock::time_point deadline_{};
  std::uint64_t sequence_ = 0;
};

class ReportDecoder : public std::enable_shared_from_this<ReportDecoder> {
 public:
  using BroadcastHandler = std::function<void(u128, Bytes)>;

  ReportDecoder(u128 uuid, BroadcastHandler broadcast_handler);
  ~ReportDecoder();
  ReportDecoder(const ReportDecoder&) = delete;
  ReportDecoder& operator=(const ReportDecoder&) = delete;

  // Takes one received report (report id first). Reports of other protocols
  // are dropped and count as success. A completed reply's request is ended
  // on this thread after the decoder's lock is released.
  Result<void, ReportError> join(Bytes report);

  // Queues a reply slot for a request about to be sent. A partial message
  // that nobody waits for is dropped here: it was left by a lost report and
  // must not be put in front of the new reply.
  std::shared_ptr<ReplySlot> register_slot(const MessageKey& key, ReplyFilter filter,
                                           ReplySlot::Completion completion);
  // The request's last report is about to go out: from now on a reply can be
  // its own. With a deadline, the slot ends with nothing when no reply has
  // come by then (a decoder owned by a shared_ptr is watched for that).
  void arm(const std::shared_ptr<ReplySlot>& slot, std::optional<Clock::time_point> deadline);
  // Ends a slot with nothing, wherever it is in the queue (its request could
  // not be sent, or stopped waiting). False when it had already ended.
  bool withdraw(const std::shared_ptr<ReplySlot>& slot);
  // Ends, with nothing, the slots whose deadline has passed: their endings
  // are handed to `run_ending`. Gives the earliest deadline still ahead.
  std::optional<Clock::time_point> expire_due(Clock::time_point now,
                                              const std::function<void(std::function<void()>)>& run_ending);
  // Ends every waiting slot with nothing (the device left).
  void fail_all();

  // Slots and partial-message bytes held now (for bounds checks).
  std::size_t waiting_slots() const;
  // The reports the device has answered requests with so far (each part of
  // a long reply counts): whether it keeps answering.
  std::uint64_t replies() const { return replies_.load(std::memory_order_relaxed); }
  std::size_t partial_bytes() const;

  // The screen image gathered from screen-buffer replies; replies never make
  // it larger than the size last set.
  void resize_screen_buffer(std::size_t size);
  // Makes `target` a copy of the screen buffer.
  void get_screen_buffer(Bytes& target) const;
  // Resizes the screen buffer and copies it out, under one hold of the lock.
  Bytes resized_screen_buffer(std::size_t size);

  u128 uuid() const { return uuid_; }

 private:
  void log_status(std::uint8_t status, std::uint8_t cmd, std::uint8_t index, const Bytes& report);
  void gather_partial(const MessageKey& key, const std::uint8_t* begin, const std::uint8_t* end);
  void fill_screen_buffer(const Bytes& message);
  std::shared_ptr<ReplySlot> take_waiter(const MessageKey& key, const Reply& reply);
  // Removes a claimed slot from the queues. Call with the lock held.
  void forget(const std::shared_ptr<ReplySlot>& slot);

  const u128 uuid_;
  std::atomic<std::uint64_t> replies_{0};
  const BroadcastHandler broadcast_handler_;
  mutable std::mutex mutex_;  // one report, registration or expiry at a time
  std::map<MessageKey, Bytes> partials_;
  // The requests waiting per key: those whose last report went out, in the
  // order it went out (replies come in that order), and those not yet sent.
  struct Waiters {
    std::deque<std::shared_ptr<ReplySlot>> armed;
    std::vector<std::shared_ptr<ReplySlot>> unsent;
  };
  std::map<MessageKey, Waiters> waiters_;
  std::map<std::pair<Clock::time_point, std::uint64_t>, std::shared_ptr<ReplySlot>> deadlines_;
  std::uint64_t next_sequence_ = 0;
  bool watched_ = false;
  Bytes screen_buffer_;
};

}  // namespace zuvi::api::zuvi_device::report_codec
