/*
 * Queues the messages for one device and lets one thread at a time drain them into
 * engine::write_one. writing_, guarded by mutex_, marks that role as taken: send claims it,
 * hand_to_worker passes it on still set, and write_queued clears it once the queue is empty.
 */
#include "api/zuvi_device/outgoing_wire.hpp"

#include "api/zuvi_device/request_engine.hpp"
#include "zuvi/runtime/device_waits.hpp"
#include "zuvi/runtime/worker_pool.hpp"

namespace zuvi::api::zuvi_device::device {

void OutgoingWire::send(OutgoingMessage message) {
  std::unique_lock lock(mutex_);
  queue_.push_back(std::move(message));
  if (writing_) return;  // the thread writing now sends it after its own
  writing_ = true;
  if (runtime::this_thread_avoids_device_waits()) {
    lock.unlock();
    hand_to_worker();
    return;
  }
  write_queued(lock, runtime::this_thread_writes_only_own_requests() ? 1 : SIZE_MAX);
}

void OutgoingWire::hand_to_worker() {
  // The captured shared_ptr keeps the wire alive until the worker has run.
  runtime::post([self = shared_from_this()] {
    std::unique_lock worker_lock(self->mutex_);
    self->write_queued(worker_lock);
  });
}

void OutgoingWire::write_queued(std::unique_lock<std::mutex>& lock, std::size_t most) {
  for (; !queue_.empty(); --most) {
    // With a limit of 1 and three messages queued, the first is written here and the worker gets
    // the other two.
    if (most == 0) {
      hand_to_worker();
      return;
    }
    OutgoingMessage next = std::move(queue_.front());
    queue_.pop_front();
    // Unlocked for the write and for on_done, so other threads can queue meanwhile and on_done may
    // itself call send, which finds writing_ set and returns.
    lock.unlock();
    const bool sent = write_all(next);
    if (next.on_done) next.on_done(sent);
    lock.lock();
  }
  writing_ = false;
}

bool OutgoingWire::write_all(const OutgoingMessage& message) {
  for (std::size_t i = 0; i < message.reports.size(); ++i) {
    if (i + 1 == message.reports.size() && message.before_last) message.before_last();
    if (!engine::write_one(uuid_, message.reports[i])) return false;
  }
  return true;
}

}  // namespace zuvi::api::zuvi_device::device
