#pragma once
// The way out to one device: one message on the wire at a time, its reports
// back to back, so two requests never interleave their reports. A thread
// that finds another one writing leaves its message queued for that writer
// and returns at once: no thread (the reader least of all) waits for the
// writes of another.
#include <deque>
#include <functional>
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

class OutgoingWire {
 public:
  explicit OutgoingWire(u128 uuid) : uuid_(uuid) {}

  void send(OutgoingMessage message);

 private:
  bool write_all(const OutgoingMessage& message);

  const u128 uuid_;
  std::mutex mutex_;
  std::deque<OutgoingMessage> queue_;
  bool writing_ = false;
};

}  // namespace zuvi::api::zuvi_device::device
