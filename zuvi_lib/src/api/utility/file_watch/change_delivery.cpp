#include "api/utility/file_watch/change_delivery.hpp"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "zuvi/api/log.hpp"

namespace zuvi::api::utility {
namespace {

struct Change {
  std::uint64_t watch_id;
  SafeCallbackString callback;
  std::string text;
};

class ChangeDelivery {
 public:
  void begin(std::uint64_t watch_id) {
    std::lock_guard lock(mutex_);
    current_watch_ = watch_id;
    if (pending_ && pending_->watch_id != watch_id) pending_.reset();
  }

  void post(Change change) {
    std::lock_guard lock(mutex_);
    if (change.watch_id != current_watch_) return;
    pending_ = std::move(change);
    if (!started_) start();
    wake_.notify_one();
  }

 private:
  void start() {
    try {
      std::thread([this] { run(); }).detach();
      started_ = true;
    } catch (const std::system_error& e) {
      pending_.reset();  // tried again with the next change
      log::debug_log(std::string("File watch: cannot start the delivery thread: ") + e.what());
    }
  }

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return pending_.has_value(); });
      Change change = std::move(*pending_);
      pending_.reset();
      if (change.watch_id != current_watch_) continue;
      lock.unlock();
      change.callback.invoke_blocking(std::move(change.text));  // the answer means nothing here
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Change> pending_;
  std::uint64_t current_watch_ = 0;
  bool started_ = false;
};

ChangeDelivery& delivery() {
  static auto* instance = new ChangeDelivery();  // its thread runs until exit
  return *instance;
}

}  // namespace

void begin_delivering_watch(std::uint64_t watch_id) { delivery().begin(watch_id); }

void deliver_change(std::uint64_t watch_id, SafeCallbackString callback, std::string text) {
  delivery().post({watch_id, std::move(callback), std::move(text)});
}

}  // namespace zuvi::api::utility
