// A listener that subscribes while devices come and go hears of every device
// exactly once: never a device twice, never a device it was not told of, and
// never a present device it did not hear of.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <thread>

#include "support/connection_recorder.hpp"
#include "support/emulated_hid/emulated_hid_backend.hpp"
#include "zuvi/api/hid/hid_api.hpp"

namespace zuvi::testing {
namespace {

using api::hid::hid_api::sub_connection_changed;
using api::hid::hid_api::unsub_connection_changed;
using Event = ConnectionRecorder::Event;

// After the listener left, every device it heard of must have come and gone
// exactly once: (uuid, true) then (uuid, false), nothing else.
void expect_each_device_told_once(const std::vector<Event>& events) {
  std::map<u128, std::vector<bool>> per_device;
  for (const auto& [uuid, connected] : events) per_device[uuid].push_back(connected);
  for (const auto& [uuid, told] : per_device)
    EXPECT_EQ(told, (std::vector<bool>{true, false})) << uuid_string(uuid);
}

// Loses a device at once, as a failed write does (an unplugged device's
// reader only gives up after a pause).
void lose(const std::shared_ptr<EmulatedHidBackend>& backend,
          const std::shared_ptr<EmulatedDevice>& device, u128 uuid) {
  backend->unplug(device);
  EXPECT_FALSE(api::hid::hid_api::write_report(uuid, {0x21, 0x00}));
}

u128 last_arrival(const std::vector<Event>& events) {
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if (it->second) return it->first;
  return 0;
}

TEST(ConnectionRace, SubscribingWhileDevicesComeAndGoTellsEachDeviceOnce) {
  auto backend = EmulatedHidBackend::install();
  ConnectionRecorder everything;  // subscribed before any device exists
  ASSERT_TRUE(sub_connection_changed(everything.handle()).get());
  std::mt19937 random(16);

  std::shared_ptr<EmulatedDevice> present;
  u128 present_uuid = 0;
  constexpr int kRounds = 300;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    auto arriving = make_device("RACE" + std::to_string(round));
    const auto delay = std::chrono::microseconds(random() % 300);
    const bool lose_first = random() % 2;
    std::atomic<bool> go{false};
    std::thread changes([&] {
      while (!go) std::this_thread::yield();
      std::this_thread::sleep_for(delay);
      if (present && lose_first) lose(backend, present, present_uuid);
      backend->plug(arriving);
      if (present && !lose_first) lose(backend, present, present_uuid);
    });

    ConnectionRecorder late;
    go = true;
    ASSERT_TRUE(sub_connection_changed(late.handle()).get());
    changes.join();

    // Settled: the first listener heard the arrival (and the loss before it).
    const auto heard = everything.wait_for(std::size_t(2 * round + 1));
    ASSERT_EQ(heard.size(), std::size_t(2 * round + 1));
    present = arriving;
    present_uuid = last_arrival(heard);

    ASSERT_TRUE(unsub_connection_changed(late.handle()).get());
    const auto events = late.events();
    expect_each_device_told_once(events);
    bool told_present = false;
    for (const auto& event : events) told_present = told_present || event.first == present_uuid;
    EXPECT_TRUE(told_present);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace zuvi::testing
