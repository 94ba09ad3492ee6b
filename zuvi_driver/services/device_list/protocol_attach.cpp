/*
 * Polls the device's active mode every 20 ms and gives up after two seconds.
 */
#include "services/device_list/protocol_attach.hpp"

#include <chrono>
#include <thread>

namespace {

constexpr auto kAttachPoll = std::chrono::milliseconds(20);
constexpr auto kAttachLimit = std::chrono::seconds(2);

}  // namespace

bool waitUntilAttached(const zuvi::api::zuvi_device::ZuviDevice& device) {
  const auto deadline = std::chrono::steady_clock::now() + kAttachLimit;
  while (!device.is_active_mode().get()) {
    // Checked only between answers, so a slow answer can stretch the wait.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kAttachPoll);
  }
  return true;
}
