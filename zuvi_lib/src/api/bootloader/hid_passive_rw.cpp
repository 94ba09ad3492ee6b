/*
 * Turns a device's unsolicited input reports into replies to requests. A single slot, waiting_,
 * holds the promise of the current request; whichever comes first of a matching report, a failed
 * write, the time limit, a newer request or cancel empties it and completes the promise. The
 * serial tells requests apart, so a late event of an old one can't end its successor. Promises are
 * completed after mutex_ is released, because their continuations run at once and may call back
 * into the channel.
 */
#include "zuvi/api/bootloader/hid_passive_rw.hpp"

#include "zuvi/api/bootloader/bootloader_packets.hpp"
#include "zuvi/runtime/worker_pool.hpp"

namespace zuvi::api::bootloader {

using hid::hid_api::HidDevice;
using hid::hid_api::HidResult;

HidPassiveRW::HidPassiveRW(HidDevice device) : device_(device) {}

HidPassiveRW::~HidPassiveRW() { dispose(); }

runtime::Task<HidResult<std::shared_ptr<HidPassiveRW>>> HidPassiveRW::create(HidDevice device) {
  std::shared_ptr<HidPassiveRW> channel(new HidPassiveRW(device));
  auto listener = utility::SafeCallback2U128VecU8::from_sync(
      [weak = std::weak_ptr<HidPassiveRW>(channel)](u128, std::vector<std::uint8_t> report) {
        if (auto self = weak.lock()) self->on_report(report);
        return true;
      });
  channel->listener_ = listener;
  const auto added = co_await device.add_report_listener(listener);
  if (!added) {
    // Cleared so that dispose doesn't remove a listener that was never added.
    channel->listener_.reset();
    co_return err(added.error());
  }
  co_return channel;
}

runtime::Task<HidPassiveRW::Reply> HidPassiveRW::request(Bytes packet, std::chrono::milliseconds limit) {
  runtime::Promise<Reply> reply;
  std::optional<runtime::Promise<Reply>> superseded;
  std::uint64_t serial = 0;
  {
    std::lock_guard lock(mutex_);
    if (disposed_) return runtime::Task<Reply>::ready(std::nullopt);
    // The slot is filled before the packet is sent, so even an immediate reply finds its promise.
    superseded = std::exchange(waiting_, reply);
    serial = ++serial_;
  }
  // Wakes the superseded request's timer, whose worker would otherwise wait out its limit.
  settled_.notify_all();
  if (superseded) superseded->set(std::nullopt);
  auto self = shared_from_this();
  device_.send_report(std::move(packet)).then([self, serial](const HidResult<void>& written) {
    if (!written) self->end_wait(serial, std::nullopt);
  });
  runtime::post([self, serial, limit] {
    std::unique_lock lock(self->mutex_);
    self->settled_.wait_for(lock, limit, [&] { return self->serial_ != serial || !self->waiting_; });
    lock.unlock();
    // Does nothing if the request was already settled: the slot is empty or the serial has moved
    // on.
    self->end_wait(serial, std::nullopt);
  });
  return reply.task();
}

runtime::Task<bool> HidPassiveRW::send_only(Bytes packet) {
  {
    std::lock_guard lock(mutex_);
    if (disposed_) return runtime::Task<bool>::ready(false);
  }
  runtime::Promise<bool> done;
  device_.send_report(std::move(packet)).then([done](const HidResult<void>& written) mutable {
    done.set(written.ok());
  });
  return done.task();
}

// The first report with the right id is taken as the reply; its command byte isn't compared with
// the request.
void HidPassiveRW::on_report(const Bytes& report) {
  if (report.empty() || report[0] != kReportId) return;
  std::optional<runtime::Promise<Reply>> waiting;
  {
    std::lock_guard lock(mutex_);
    waiting = std::exchange(waiting_, std::nullopt);
  }
  // With no request waiting the report is stale and dropped.
  if (!waiting) return;
  settled_.notify_all();
  waiting->set(report);
}

void HidPassiveRW::end_wait(std::uint64_t serial, Reply reply) {
  std::optional<runtime::Promise<Reply>> waiting;
  {
    std::lock_guard lock(mutex_);
    if (serial != serial_ || !waiting_) return;
    waiting = std::exchange(waiting_, std::nullopt);
  }
  settled_.notify_all();
  waiting->set(std::move(reply));
}

void HidPassiveRW::cancel() {
  std::uint64_t serial = 0;
  {
    std::lock_guard lock(mutex_);
    serial = serial_;
  }
  end_wait(serial, std::nullopt);
}

void HidPassiveRW::dispose() {
  std::optional<utility::SafeCallback2U128VecU8> listener;
  {
    std::lock_guard lock(mutex_);
    if (disposed_) return;
    // Set before cancel, so no new request can fill the slot afterwards.
    disposed_ = true;
    listener = std::exchange(listener_, std::nullopt);
  }
  cancel();
  if (listener) device_.remove_report_listener(*listener);
}

}  // namespace zuvi::api::bootloader
