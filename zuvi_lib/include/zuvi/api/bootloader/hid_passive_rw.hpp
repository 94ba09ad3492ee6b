#pragma once
// A raw report-2 channel to one device: writes requests and hands back their
// replies. The device must have been taken off the device protocol (passive
// mode) first, or both would read its reports.
//
// One request is outstanding at a time, and a reply belongs to it only while
// it waits: reports that come with no request waiting (a late reply after a
// time-out, a device's own message) are stale and dropped before the next
// request goes out, so no reply is ever taken for another request's. Reports
// of other ids are never looked at.
//
// Thread-safe. Replies complete on the device's reader thread, time-outs on a
// library worker.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "zuvi/api/hid/hid_api.hpp"
#include "zuvi/runtime/task.hpp"

namespace zuvi::api::bootloader {

class HidPassiveRW : public std::enable_shared_from_this<HidPassiveRW> {
 public:
  using Bytes = std::vector<std::uint8_t>;
  using Reply = std::optional<Bytes>;
  static constexpr std::chrono::milliseconds kReplyTimeLimit{2000};

  // Registers the channel's report listener on the device.
  static runtime::Task<hid::hid_api::HidResult<std::shared_ptr<HidPassiveRW>>> create(
      hid::hid_api::HidDevice device);
  ~HidPassiveRW();

  const hid::hid_api::HidDevice& device() const { return device_; }

  // Drops what came unasked, writes `packet` and waits at most `limit` for
  // its reply: nothing when none came (or the write failed, or the channel
  // was cancelled or disposed meanwhile).
  runtime::Task<Reply> request(Bytes packet, std::chrono::milliseconds limit = kReplyTimeLimit);
  // Writes a request whose reply is not read (starting the application,
  // entering the bootloader). True when the write went through.
  runtime::Task<bool> send_only(Bytes packet);

  // Ends a waiting request with nothing at once; later requests still work.
  void cancel();
  // Removes the listener; every later request answers nothing.
  void dispose();

 private:
  explicit HidPassiveRW(hid::hid_api::HidDevice device);
  void on_report(const Bytes& report);
  // Ends request `serial` with `reply`, when it still waits.
  void end_wait(std::uint64_t serial, Reply reply);

  const hid::hid_api::HidDevice device_;
  std::optional<utility::SafeCallback2U128VecU8> listener_;
  std::mutex mutex_;
  std::condition_variable settled_;
  bool disposed_ = false;
  std::uint64_t serial_ = 0;  // of the last request
  // The request waiting for its reply.
  std::optional<runtime::Promise<Reply>> waiting_;
};

}  // namespace zuvi::api::bootloader
