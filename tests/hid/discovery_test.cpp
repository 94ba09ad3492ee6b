/*
 * Tests how emulated devices are found, registered and announced to listeners. Each test plugs
 * devices into the emulated backend, whose discovery works in passes, and then compares the events
 * a recorder collected, pairs of uuid and connected flag, with the list of registered uuids. An
 * expected event is awaited by count. That something does not happen is shown by letting further
 * passes go by first, since an absent event cannot be waited for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "support/connection_recorder.hpp"
#include "support/emulated_hid/descriptors.hpp"
#include "support/emulated_hid/emulated_hid_backend.hpp"
#include "zuvi/api/hid/hid_api.hpp"

namespace zuvi::testing {
namespace {

using api::hid::hid_api::get_device_list;
using api::hid::hid_api::HidDevice;
using api::hid::hid_api::sub_connection_changed;
using api::hid::hid_api::unsub_connection_changed;

// Keeps the order of the device list, which the test of the order of discovery compares element by
// element.
std::vector<u128> registered() {
  auto list = get_device_list().get();
  std::vector<u128> uuids;
  for (const auto& d : *list) uuids.push_back(d.uuid);
  return uuids;
}

// The recorder subscribes before a test plugs its first device, so its events are the whole
// history of the test and can be counted and indexed from zero.
class Discovery : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = EmulatedHidBackend::install();
    // Waiting for the result makes sure the subscription stands before the test body plugs
    // anything. A fatal failure here keeps the body from running.
    ASSERT_TRUE(sub_connection_changed(recorder.handle()).get());
  }
  std::shared_ptr<EmulatedHidBackend> backend;
  ConnectionRecorder recorder;
};

// All report ids are asked of the one uuid, whichever interface declares them, so callers need not
// know how a device splits its reports.
TEST_F(Discovery, InterfacesOfOneDeviceShareOneUuidAndOneNotification) {
  EmulatedDevice::Config config;
  config.serial_number = "A1";
  config.interfaces = {{"", protocol_descriptor(), {}}, {"", bootloader_descriptor(), {}},
                       {"", keyboard_descriptor(), {}}};
  auto device = std::make_shared<EmulatedDevice>(config);
  backend->plug(device);
  // Waiting for one event would return too early to notice a second, wrong one for another
  // interface; two passes give it time to appear.
  backend->wait_passes(2);

  auto events = recorder.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].second);
  EXPECT_EQ(registered(), std::vector<u128>{events[0].first});
  HidDevice hid{events[0].first};
  EXPECT_TRUE(hid.has_report_id(0x21));
  EXPECT_TRUE(hid.has_report_id(0x22));
  EXPECT_TRUE(hid.has_report_id(0x02));
  EXPECT_EQ(hid.vid().value(), 0x8089);
  EXPECT_EQ(hid.get_product_name().value(), std::optional<std::string>("Zuvi Test Pad"));
}

// An interface that was not admitted is opened anew in later passes, while an admitted one is left
// alone. The open counts of the two paths show the difference.
TEST_F(Discovery, KeyboardInterfaceIsExaminedEveryPassButNeverAdmitted) {
  auto device = make_device("KB1", 0x0001, /*with_keyboard=*/true);
  backend->plug(device);
  backend->wait_passes(3);
  const auto& keyboard_path = device->config().interfaces[1].path;
  const auto& protocol_path = device->config().interfaces[0].path;
  // Three passes at two handles each would make 6. The bound of 4 asks for only two full passes,
  // so the exact moment of plugging does not matter.
  EXPECT_GE(backend->open_count(keyboard_path), 4);  // two handles per pass
  // Exactly the two handles of a single examination; a second one would make it 4.
  EXPECT_EQ(backend->open_count(protocol_path), 2);  // admitted once, never again
  EXPECT_EQ(recorder.events().size(), 1u);
}

// The serial number alone must not identify a device, or the second one would be taken for the
// first and never be announced.
TEST_F(Discovery, DevicesSharingASerialNumberStayApart) {
  // Two physical devices with the same (here: empty) serial number.
  auto first = make_device("");
  auto second = make_device("");
  backend->plug(first);
  backend->plug(second);
  auto events = recorder.wait_for(2);
  // Asserted before indexing, so that too few events end the test here instead of reading past the
  // end.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NE(events[0].first, events[1].first);
  EXPECT_EQ(registered().size(), 2u);
}

// What counts is an output report with a known id: 0x02 and 0x22 admit a device through output
// alone, 0x21 as mere input does not, and neither does 0x30 although it has both directions.
TEST_F(Discovery, AdmissionFollowsOutputReportIds) {
  struct Case {
    const char* name;
    std::vector<VendorReport> reports;
    bool admitted;
  };
  const Case cases[] = {
      {"0x21 input only", {{0x21, 64, 0}}, false},
      {"0x02 output only", {{0x02, 0, 64}}, true},
      {"0x22 output only", {{0x22, 0, 1024}}, true},
      {"other vendor report", {{0x30, 64, 64}}, false},
  };
  // Devices of earlier cases stay plugged in, so the expected count adds up over the table: 0, 1,
  // 2, 2.
  int expected_devices = 0;
  for (const auto& c : cases) {
    EmulatedDevice::Config config;
    config.serial_number = c.name;
    config.interfaces = {{"", vendor_descriptor(c.reports), {}}};
    backend->plug(std::make_shared<EmulatedDevice>(config));
    // Passes are awaited rather than events, because a refused device causes no event.
    backend->wait_passes(2);
    if (c.admitted) ++expected_devices;
    EXPECT_EQ(registered().size(), static_cast<std::size_t>(expected_devices)) << c.name;
  }
}

// A missing serial number differs from an empty one: here the optional holds nothing and the
// device is ignored, while devices with the serial number "" are registered.
TEST_F(Discovery, DeviceWithoutSerialNumberIsNeverRegistered) {
  EmulatedDevice::Config config;
  config.serial_number.reset();
  config.interfaces = {{"", protocol_descriptor(), {}}};
  backend->plug(std::make_shared<EmulatedDevice>(config));
  backend->wait_passes(2);
  EXPECT_TRUE(registered().empty());
  EXPECT_TRUE(recorder.events().empty());
}

// A uuid stands for one connection, not for the hardware: the same serial number plugged in again
// gets a new one. The keyboard interface is there so that losing a device with several interfaces
// still has to give a single event.
TEST_F(Discovery, UnpluggingNotifiesOnceAndReplugGivesANewUuid) {
  auto device = make_device("U1", 0x0001, /*with_keyboard=*/true);
  backend->plug(device);
  // at() throws when no event came, which fails the test instead of reading an empty vector.
  auto first = recorder.wait_for(1).at(0).first;
  backend->unplug(device);
  auto events = recorder.wait_for(2);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1], std::make_pair(first, false));
  EXPECT_TRUE(registered().empty());

  auto again = make_device("U1");
  backend->plug(again);
  events = recorder.wait_for(3);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_TRUE(events[2].second);
  EXPECT_NE(events[2].first, first);
  backend->wait_passes(2);
  EXPECT_EQ(recorder.events().size(), 3u);  // the loss was told exactly once
}

TEST_F(Discovery, NewListenerHearsDevicesAlreadyPresentAndUnsubscribeSaysGoodbye) {
  backend->plug(make_device("R1"));
  backend->plug(make_device("R2"));
  // Both devices must be registered before the late listener subscribes, otherwise its replay
  // could hold fewer than two.
  recorder.wait_for(2);

  ConnectionRecorder late;
  ASSERT_TRUE(sub_connection_changed(late.handle()).get());
  auto replay = late.events();  // complete before the subscription returns
  ASSERT_EQ(replay.size(), 2u);
  EXPECT_TRUE(replay[0].second && replay[1].second);

  // Unsubscribing sends a loss for each device the listener still knew, so its events grow from 2
  // to 4 although nothing was unplugged.
  ASSERT_TRUE(unsub_connection_changed(late.handle()).get());
  auto after = late.events();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_FALSE(after[2].second || after[3].second);
  EXPECT_EQ(registered().size(), 2u);  // the devices stay

  backend->plug(make_device("R3"));
  // Once the fixture's recorder has heard of R3, the arrival has been announced, and the late
  // listener's count can be checked.
  recorder.wait_for(3);
  EXPECT_EQ(late.events().size(), 4u);  // no longer told
}

// A new listener hears of the devices already registered in the order they
// were found, and the device list gives them so, whatever order their uuids
// sort in: a uuid is new at every start, the order of plugging is not.
TEST_F(Discovery, DevicesAreToldInTheOrderTheyWereFound) {
  // One by one until the uuids no longer ascend in the order found.
  std::vector<u128> found;
  // Uuids that happen to ascend could not tell the order of discovery from a sorted order. With
  // uuids like 5, 9, 7 the loop ends after the third device; with 5, 7, 9 it plugs another.
  while (found.size() < 3 || std::is_sorted(found.begin(), found.end())) {
    ASSERT_LT(found.size(), 32u) << "every uuid sorted after the one before";
    backend->plug(make_device("O" + std::to_string(found.size())));
    // Only one device is plugged per round, so the last event belongs to it.
    found.push_back(recorder.wait_for(found.size() + 1).back().first);
  }
  // Plugged together, the rest are found in the order the system lists them.
  for (int i = 0; i < 3; ++i) backend->plug(make_device("P" + std::to_string(i)));
  // The order of the last three is taken from what the first listener heard, not assumed from the
  // plug calls, as one pass may find them together.
  const auto events = recorder.wait_for(found.size() + 3);
  for (std::size_t i = found.size(); i < events.size(); ++i) found.push_back(events[i].first);

  ConnectionRecorder late;
  ASSERT_TRUE(sub_connection_changed(late.handle()).get());
  std::vector<u128> told;
  for (const auto& [uuid, connected] : late.events()) told.push_back(uuid);
  EXPECT_EQ(told, found);
  EXPECT_EQ(registered(), found);
  ASSERT_TRUE(unsub_connection_changed(late.handle()).get());
}

// The filter is applied when a device is found, not to those already registered. Each entry pairs
// a vendor id with a product id.
TEST_F(Discovery, FilterListDecidesWhatIsFoundButNeverRemoves) {
  backend->plug(make_device("F1", 0x0001));
  recorder.wait_for(1);
  api::hid::hid_api::request_device({{0x8089, std::uint16_t{0x0002}}}).get();
  backend->plug(make_device("F2", 0x0003));
  backend->plug(make_device("F3", 0x0002));
  auto events = recorder.wait_for(2);
  // F3 alone completes the second event; the extra passes give F2, which was plugged before it,
  // the chance to show up wrongly.
  backend->wait_passes(2);
  EXPECT_EQ(recorder.events().size(), 2u);  // F2 does not match
  EXPECT_EQ(registered().size(), 2u);       // F1 stays although it no longer matches

  // An empty list lets no new device in, rather than all: F4 has the product id the former filter
  // accepted and still stays unheard.
  api::hid::hid_api::request_device({}).get();
  backend->plug(make_device("F4", 0x0002));
  backend->wait_passes(2);
  EXPECT_EQ(recorder.events().size(), 2u);
}

}  // namespace
}  // namespace zuvi::testing

namespace zuvi::testing {
namespace {

// A matching device whose nodes this user may not open is reported, with
// why, until it opens; the report is given once per change.
TEST_F(Discovery, InterfacesThatCannotBeOpenedAreReportedUntilTheyOpen) {
  // The listener may be called on another thread than the test's, so the reports are shared under
  // this mutex.
  std::mutex mutex;
  std::condition_variable heard_cv;
  std::vector<std::vector<api::hid::hid_api::UnopenedInterface>> heard;
  auto listener = api::utility::SafeCallback<std::vector<api::hid::hid_api::UnopenedInterface>>::from_sync(
      [&](std::vector<api::hid::hid_api::UnopenedInterface> set) {
        std::lock_guard lock(mutex);
        heard.push_back(std::move(set));
        heard_cv.notify_all();
        return true;
      });
  // Tells whether at least n reports came within the time limit. Surplus reports do not fail it,
  // hence the exact count at the end.
  auto heard_count = [&](std::size_t n) {
    std::unique_lock lock(mutex);
    return heard_cv.wait_for(lock, kEventLimit, [&] { return heard.size() >= n; });
  };
  ASSERT_TRUE(api::hid::hid_api::sub_unopened_interfaces(listener).get());
  ASSERT_TRUE(heard_count(1));  // the present set: nothing

  auto device = make_device("P1");
  // Set before plugging, so that no pass can open the device and admit it first.
  device->faults().fail_open = true;
  backend->plug(device);
  backend->wait_passes(3);
  ASSERT_TRUE(heard_count(2));
  device->faults().fail_open = false;
  backend->wait_passes(2);
  ASSERT_TRUE(heard_count(3));

  std::lock_guard lock(mutex);
  // The reports are the empty set on subscribing, the one refused interface, and the empty set
  // again once it opens.
  ASSERT_EQ(heard.size(), 3u);  // three passes failed, one report
  EXPECT_TRUE(heard[0].empty());
  ASSERT_EQ(heard[1].size(), 1u);
  EXPECT_EQ(heard[1][0].path, device->config().interfaces[0].path);
  EXPECT_EQ(heard[1][0].vendor_id, device->config().vendor_id);
  EXPECT_NE(heard[1][0].error.find("Permission denied"), std::string::npos);
  EXPECT_TRUE(heard[2].empty());
  // Opening at last also admits the device, without it being plugged in again.
  EXPECT_EQ(registered().size(), 1u);
}

}  // namespace
}  // namespace zuvi::testing
