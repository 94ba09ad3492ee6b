/*
 * Gets a device into its bootloader and then looks for it in the device list, one look per pause.
 * restartChosen() and find() each start a flow on the UI thread and return the task that flow
 * answers. The search shares cancelled_ and pausing_ with cancel() and the destructor, which cut
 * its pause short, and leaves the claim in claim_ for the caller to take.
 */
#include "services/firmware/bootloader_search.hpp"

#include <QDeadlineTimer>
#include <QTimer>
#include <vector>

#include "services/device_list/device_list.hpp"
#include "services/ui_thread/answer_on_drop.hpp"
#include "zuvi/api/bootloader/bootloader_packets.hpp"
#include "zuvi/api/hid/hid_api.hpp"

using zuvi::api::hid::hid_api::HidDevice;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::runtime::Promise;
using zuvi::runtime::Task;

namespace {

// A device with this report counts as running its application: restart() requires it, candidates()
// rules it out.
constexpr std::uint8_t kShortProtocolReport = 0x21;

// The devices in their bootloader that could be the one to flash.
std::vector<ZuviDevice> candidates(const std::optional<int>& productId) {
  std::vector<ZuviDevice> found;
  for (const ZuviDevice& device : DeviceList::devices.value().value_or(std::vector<ZuviDevice>{})) {
    const HidDevice hid{device.uuid};
    if (!hid.has_report_id(zuvi::api::bootloader::kReportId) || hid.has_report_id(kShortProtocolReport)) continue;
    if (productId) {
      const auto pid = hid.pid();
      // A product id that cannot be read rules the device out as well.
      if (!pid || *pid != *productId) continue;
    }
    found.push_back(device);
  }
  return found;
}

}  // namespace

Task<bool> BootloaderSearch::restartChosen(ZuviDevice device, std::function<void(const QString&)> say) {
  Promise<bool> answer;
  auto task = answer.task();
  restart(device, std::move(say), answer);
  return task;
}

BootloaderSearch::~BootloaderSearch() {
  // A pause under way ends, so the flow waiting in it is dropped.
  if (pausing_) std::exchange(pausing_, std::nullopt)->set();
}

UiFlow BootloaderSearch::restart(ZuviDevice device, std::function<void(const QString&)> say, Promise<bool> answer) {
  AnswerOnDrop<bool> dropped(answer, false);
  bool running = HidDevice{device.uuid}.has_report_id(kShortProtocolReport);
  // (No co_await inside a condition: the compiler mishandles it.)
  if (running) running = co_await onUi(device.is_active_mode(), this);
  if (!running) {
    answer.set(false);
    co_return;
  }
  say(QStringLiteral("Restarting the device into its bootloader..."));
  co_await onUi(device.into_bootloader(), this);
  answer.set(true);
}

Task<std::optional<ZuviDevice>> BootloaderSearch::find(std::optional<int> productId, int limitMs,
                                                       std::function<void()> several) {
  // Clears an earlier cancel, so cancel() only affects a search already begun.
  cancelled_ = false;
  Promise<std::optional<ZuviDevice>> answer;
  auto task = answer.task();
  search(productId, limitMs, std::move(several), answer);
  return task;
}

UiFlow BootloaderSearch::search(std::optional<int> productId, int limitMs, std::function<void()> several,
                                Promise<std::optional<ZuviDevice>> answer) {
  AnswerOnDrop<std::optional<ZuviDevice>> dropped(answer, std::nullopt);
  QDeadlineTimer deadline(limitMs);
  bool toldSeveral = false;
  // Each round looks before it checks the deadline, so even a limit of 0 gets one look. With 5000
  // ms and pauses of 1000 ms the looks fall at roughly 0, 1, 2, 3, 4 and 5 seconds.
  for (;;) {
    const auto found = candidates(productId);
    if (found.size() == 1) {
      // A connection-info probe may be asking the device right now.
      if (DeviceClaim claim = DeviceClaim::take(found.front().uuid)) {
        // Stored before the answer is set, so that takeClaim() has it once the caller resumes.
        // When the claim is refused, the round falls through to the pause and tries again.
        claim_ = std::move(claim);
        answer.set(found.front());
        co_return;
      }
    }
    // The search goes on after telling: if all but one of them are unplugged in time, that one is
    // taken.
    if (found.size() > 1 && !toldSeveral) {
      several();
      toldSeveral = true;
    }
    if (cancelled_ || deadline.hasExpired()) break;
    Promise<void> paused;
    // Kept as a member so that cancel() and the destructor can end this same pause before the
    // timer does.
    pausing_ = paused;
    QTimer::singleShot(kPauseMs, this, [this, paused]() mutable {
      paused.set();
      pausing_.reset();
    });
    co_await onUi(paused.task(), this);
  }
  answer.set(std::nullopt);
}

void BootloaderSearch::cancel() {
  // Set before the pause ends, so the resumed loop finds it at its check.
  cancelled_ = true;
  if (pausing_) std::exchange(pausing_, std::nullopt)->set();
}
