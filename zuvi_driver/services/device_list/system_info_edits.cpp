#include "services/device_list/system_info_edits.hpp"

#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "zuvi/runtime/worker_pool.hpp"

using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::api::zuvi_device::structures::SystemInfo;
using zuvi::runtime::Promise;

namespace {

// The edits of one device waiting for their turn, run one after another in
// the order they were asked for by a single worker at a time. (A lock taken
// by each edit's own worker would let a later edit overtake an earlier one.)
struct EditQueue {
  std::mutex lock;
  std::deque<std::function<void()>> waiting;
  bool running = false;
};

// One queue per device that was ever edited: a handful for the program's life.
EditQueue& editQueueOf(const ZuviDevice& device) {
  static std::mutex tableLock;
  static std::map<zuvi::u128, std::unique_ptr<EditQueue>> queues;
  std::lock_guard guard(tableLock);
  auto& queue = queues[device.uuid];
  if (!queue) queue = std::make_unique<EditQueue>();
  return *queue;
}

void runWaitingEdits(EditQueue& queue) {
  for (;;) {
    std::function<void()> edit;
    {
      std::lock_guard guard(queue.lock);
      if (queue.waiting.empty()) {
        queue.running = false;
        return;
      }
      edit = std::move(queue.waiting.front());
      queue.waiting.pop_front();
    }
    zuvi::runtime::run_logged(edit);
  }
}

// Reads, edits and writes the record; waits for the device's answers.
std::optional<SystemInfo> readEditWrite(const ZuviDevice& device,
                                        const std::function<SystemInfoEdit(SystemInfo&)>& edit) {
  const auto current = device.get_system_info().get();
  if (!current) return std::nullopt;
  auto edited = current->deep_clone();
  switch (edit(edited)) {
    case SystemInfoEdit::refused:
      return std::nullopt;
    case SystemInfoEdit::unchanged:
      return current;
    case SystemInfoEdit::write:
      break;
  }
  return device.set_system_info(std::move(edited)).get();
}

}  // namespace

zuvi::runtime::Task<std::optional<SystemInfo>> editSystemInfo(ZuviDevice device,
                                                              std::function<SystemInfoEdit(SystemInfo&)> edit) {
  Promise<std::optional<SystemInfo>> answer;
  auto task = answer.task();
  EditQueue& queue = editQueueOf(device);
  bool start = false;
  {
    std::lock_guard guard(queue.lock);
    queue.waiting.push_back([device, edit = std::move(edit), answer]() mutable {
      try {
        answer.set(readEditWrite(device, edit));
      } catch (...) {
        answer.fail(zuvi::runtime::exception_text(std::current_exception()));
      }
    });
    start = !std::exchange(queue.running, true);
  }
  // The edits wait for the device's answers: they run on a worker, never on
  // the UI thread.
  if (start) zuvi::runtime::post([&queue] { runWaitingEdits(queue); });
  return task;
}
