#include "services/device_list/system_info_edits.hpp"

#include <map>
#include <memory>
#include <mutex>

#include "zuvi/runtime/worker_pool.hpp"

using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::api::zuvi_device::structures::SystemInfo;

namespace {

// One lock per device that was ever edited: a handful for the program's life.
std::mutex& editLockOf(const ZuviDevice& device) {
  static std::mutex tableLock;
  static std::map<zuvi::u128, std::unique_ptr<std::mutex>> locks;
  std::lock_guard guard(tableLock);
  auto& lock = locks[device.uuid];
  if (!lock) lock = std::make_unique<std::mutex>();
  return *lock;
}

}  // namespace

zuvi::runtime::Task<std::optional<SystemInfo>> editSystemInfo(ZuviDevice device,
                                                              std::function<SystemInfoEdit(SystemInfo&)> edit) {
  // The edit waits for the device's answers and for the edit before it: it
  // runs on a worker, never on the UI thread.
  return zuvi::runtime::spawn([device, edit = std::move(edit)]() -> std::optional<SystemInfo> {
    std::lock_guard one(editLockOf(device));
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
  });
}
