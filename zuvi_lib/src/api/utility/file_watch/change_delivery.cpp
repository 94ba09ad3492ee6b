#include "api/utility/file_watch/change_delivery.hpp"

#include <mutex>
#include <optional>

#include "zuvi/api/log.hpp"
#include "zuvi/runtime/serial_queue.hpp"

namespace zuvi::api::utility {
namespace {

struct Change {
  SafeCallbackString callback;
  std::string text;
};

// A one-slot mailbox in front of a serial queue: the newest text wins, and
// the queue holds at most one delivery job per text waiting in the slot.
class ChangeDelivery {
 public:
  void drop_pending() {
    std::lock_guard lock(mutex_);
    pending_.reset();
  }

  void post(Change change) {
    std::lock_guard lock(mutex_);
    const bool job_queued = pending_.has_value();
    pending_ = std::move(change);
    if (job_queued) return;  // that job delivers this newer text
    if (!queue_.post([this] { deliver_pending(); })) {
      pending_.reset();  // tried again with the next change
      log::warning_log("File watch: cannot start the delivery thread");
    }
  }

 private:
  void deliver_pending() {
    std::unique_lock lock(mutex_);
    if (!pending_) return;  // dropped by a new watch
    Change change = std::move(*pending_);
    pending_.reset();
    lock.unlock();
    change.callback.invoke_blocking(std::move(change.text));  // the answer means nothing here
  }

  std::mutex mutex_;
  std::optional<Change> pending_;
  runtime::SerialQueue queue_;
};

ChangeDelivery& delivery() {
  static auto* instance = new ChangeDelivery();  // its queue's thread runs until exit
  return *instance;
}

}  // namespace

void drop_pending_change() { delivery().drop_pending(); }

void deliver_change(SafeCallbackString callback, std::string text) {
  delivery().post({std::move(callback), std::move(text)});
}

}  // namespace zuvi::api::utility
