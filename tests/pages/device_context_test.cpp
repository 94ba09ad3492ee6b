// The open device's context: what the pages follow of the device's live
// status reaches them from the device's broadcasts, and only as changes.
#include <QTest>
#include <algorithm>

#include "device_context/device_configuration.hpp"
#include "pages/page_harness.hpp"
#include "services/device_list/device_list.hpp"

namespace {

using page_test::processUntil;
using page_test::settle;

class DeviceContext : public page_test::PageTest {};

TEST_F(DeviceContext, OnlyAChangeOfWhatPagesFollowReachesThem) {
  DeviceConfiguration& context = openContext(plug("keyboard").front());
  int profiles = 0, cpu = 0, layers = 0, keys = 0;
  auto profileListener = context.profile.listen([&](const auto&) { ++profiles; }, false);
  auto cpuListener = context.cpuUsage.listen([&](const auto&) { ++cpu; }, false);
  auto layerListener = context.fnLayer.listen([&](const auto&) { ++layers; }, false);
  auto keyListener = context.keyStatus.listen([&](const auto&) { ++keys; }, false);

  firmware(0).broadcast({0x04, 42});  // CPU load
  ASSERT_TRUE(processUntil([&] { return context.cpuUsage.value() == 42; }));
  firmware(0).broadcast({0x04, 42});  // the same again
  firmware(0).broadcast({0x02, 1});   // the LED state, which no page follows
  firmware(0).broadcast({0x10, 5});   // key 5 down
  ASSERT_TRUE(processUntil([&] { return context.keyStatus.value()->count(5) > 0; }));
  firmware(0).broadcast({0x03, 2});   // function layer 2
  ASSERT_TRUE(processUntil([&] { return context.fnLayer.value() == 2; }));
  firmware(0).broadcast({0x05, 1});   // profile 1, switched on the device
  ASSERT_TRUE(processUntil([&] { return context.profile.value() == 1; }));
  settle();
  EXPECT_EQ(cpu, 1);
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(layers, 1);
  EXPECT_EQ(profiles, 1);
  EXPECT_TRUE(context.keyStatus.value()->at(5));

  profileListener->cancel();
  cpuListener->cancel();
  layerListener->cancel();
  keyListener->cancel();
}

TEST_F(DeviceContext, AClosedContextHearsNoMore) {
  DeviceConfiguration& context = openContext(plug("keyboard").front());
  context.close();
  firmware(0).broadcast({0x04, 42});
  QTest::qWait(200);
  EXPECT_EQ(context.cpuUsage.value(), 0);
}

// The device list keeps a session for a listed device alone. A profile
// switch on its way as the device leaves, and a write answered late that
// marks it changed, leave nothing of it behind: the device comes back with
// no unsaved mark and its per-profile writes go out.
TEST_F(DeviceContext, ADeviceThatLeftKeepsNoSessionAndComesBackAfresh) {
  const auto device = plug("keyboard").front();
  DeviceConfiguration& context = openContext(device);
  ASSERT_FALSE(unsaved(device));
  const auto asked = [&] {
    const auto received = firmware(0).received();
    return std::count_if(received.begin(), received.end(),
                         [](const auto& request) { return request.cmd == zuvi::testing::fw_cmd::kSystemInfo; });
  };
  const auto before = asked();
  firmware(0).hold_replies();
  const auto switched = context.switchProfile(1);
  ASSERT_TRUE(processUntil([&] { return asked() > before; }));
  unplug(0);
  ASSERT_TRUE(processUntil([&] { return switched.is_ready(); }));
  EXPECT_EQ(switched.get(), DeviceConfiguration::ProfileSwitch::failed);
  DeviceList::work(device)->markUnsaved();
  EXPECT_EQ(DeviceList::session(device), nullptr);
  EXPECT_FALSE(unsaved(device));

  replug(0);
  EXPECT_FALSE(unsaved(device));
  EXPECT_TRUE(DeviceList::work(device)->profiles()->stamp().current());
}

}  // namespace
