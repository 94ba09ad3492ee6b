#pragma once
// The way out to one device: one message on the wire at a time, its reports
// back to back, so two requests never interleave their reports. A thread
// that finds another one writing leaves its message queued for that writer
// and returns at once: no thread (the reader least of all) waits for the
// writes of another. A thread that must not wait for a device (the UI
// thread) hands the writing to a library worker instead; a device's reader
// writes its own message and hands what queued behind it to a worker.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "zuvi/api/zuvi_device/report_codec.hpp"
#include "zuvi/u128.hpp"

namespace zuvi::api::zuvi_device::device {

struct OutgoingMessage {
  std::vector<report_codec::Bytes> reports;
  // Runs just before the last report goes out.
  std::function<void()> before_last;
  // Told whether every report went out; after a failed report the rest of
  // the message is not sent.
  std::function<void(bool sent)> on_done;
};

class OutgoingWire : public std::enable_shared_from_this<OutgoingWire> {
 public:
  explicit OutgoingWire(u128 uuid) : uuid_(uuid) {}

  void send(OutgoingMessage message);

 private:
  // Writes queued messages until none is left, or `most` of them and then
  // leaves the rest to a worker. Call with the lock held and `writing_` set;
  // returns with the lock held, `writing_` cleared unless a worker goes on.
  void write_queued(std::unique_lock<std::mutex>& lock, std::size_t most = SIZE_MAX);
  // A library worker writes the queued messages.
  void hand_to_worker();
  bool write_all(const OutgoingMessage& message);

  const u128 uuid_;
  std::mutex mutex_;
  std::deque<OutgoingMessage> queue_;
  bool writing_ = false;
};

}  // namespace zuvi::api::zuvi_device::device
