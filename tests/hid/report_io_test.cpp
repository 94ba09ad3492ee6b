/*
 * Exercises sending and receiving reports through HidDevice against an emulated device with two
 * interfaces. The fixture installs the backend, subscribes to connection changes, plugs the device
 * and takes its uuid from the first event; the tests then address the device by that uuid. What
 * went out is read back from the emulated device, what came in from recorders that wait for calls.
 * Losing a device shows up as an event with the same uuid and false.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "support/call_recorder.hpp"
#include "support/connection_recorder.hpp"
#include "support/emulated_hid/descriptors.hpp"
#include "support/emulated_hid/emulated_hid_backend.hpp"
#include "zuvi/api/hid/hid_api.hpp"

namespace zuvi::testing {
namespace {

using api::hid::hid_api::HidDevice;
using api::hid::hid_api::sub_connection_changed;

// Collects the reports a listener receives.
class ReportRecorder {
 public:
  const api::utility::SafeCallback2U128VecU8& handle() const { return calls_.handle(); }
  std::vector<Bytes> wait_for(std::size_t count) {
    std::vector<Bytes> reports;
    // Drops the u128 that comes with each call and keeps the bytes. The result holds all calls so
    // far, so it can be longer than count.
    for (auto& call : calls_.wait_for(count)) reports.push_back(std::get<1>(call));
    return reports;
  }

 private:
  CallRecorder<u128, Bytes> calls_;
};

class ReportIo : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = EmulatedHidBackend::install();
    // Subscribing has to come before plug, since the uuid used below is taken from the recorded
    // connection event.
    ASSERT_TRUE(sub_connection_changed(recorder.handle()).get());
    EmulatedDevice::Config config;
    config.serial_number = "IO1";
    // Interface 0: protocol reports; interface 1: 0x22 only as an input report.
    config.interfaces = {{"", protocol_descriptor_64(), {}},
                         {"", vendor_descriptor({{0x22, 1024, 0}, {0x02, 64, 64}}), {}}};
    device = std::make_shared<EmulatedDevice>(config);
    backend->plug(device);
    hid = HidDevice{recorder.wait_for(1).at(0).first};
    backend->wait_passes(2);  // both interfaces admitted
  }
  std::shared_ptr<EmulatedHidBackend> backend;
  ConnectionRecorder recorder;
  std::shared_ptr<EmulatedDevice> device;
  HidDevice hid;
};

TEST_F(ReportIo, ReportsArePaddedToTheirSize) {
  ASSERT_TRUE(hid.send_report({0x21, 0x01}).get());
  Bytes expected(64, 0);
  expected[0] = 0x21;
  expected[1] = 0x01;
  EXPECT_EQ(device->written(0), std::vector<Bytes>{expected});

  Bytes full(64, 0xAB);
  full[0] = 0x21;
  ASSERT_TRUE(hid.send_report(full).get());
  // The device's list of writes accumulates, so the padded report is still first. A report that
  // already has its full 64 bytes goes out unchanged.
  EXPECT_EQ(device->written(0), (std::vector<Bytes>{expected, full}));
}

TEST_F(ReportIo, RefusedWritesSendNothing) {
  struct Case {
    Bytes data;
    const char* details;
  };
  // One byte more than the 64 that report 0x21 allows, with the id byte counted in both numbers.
  Bytes too_long(65, 0);
  too_long[0] = 0x21;
  const Case cases[] = {
      {{}, "HidError { details: \"Data cannot be empty\" }"},
      {too_long, "HidError { details: \"Data size too large max: 64, got: 65\" }"},
      {{0x22, 0x00}, "HidError { details: \"Report id not found\" }"},
  };
  for (const auto& c : cases) {
    auto result = hid.send_report(c.data).get();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().details, c.details);
  }
  EXPECT_TRUE(device->written(0).empty());
  // A refused report leaves the device connected, unlike a write that fails on the device itself.
  EXPECT_TRUE(hid.available());
}

TEST_F(ReportIo, OutputReportIdsAloneCountForHasReportId) {
  EXPECT_TRUE(hid.has_report_id(0x21));
  // Id 0x02 is declared by interface 1, so the lookup is not limited to the protocol interface.
  EXPECT_TRUE(hid.has_report_id(0x02));
  EXPECT_FALSE(hid.has_report_id(0x22));  // declared only as an input report
  EXPECT_FALSE(HidDevice{12345}.has_report_id(0x21));
}

TEST_F(ReportIo, ListenersGetEveryReportInOrderOfRegistration) {
  ReportRecorder first, second;
  ASSERT_TRUE(hid.add_report_listener(first.handle()).get());
  ASSERT_TRUE(hid.add_report_listener(second.handle()).get());
  device->send_input(0, {0x21, 1, 2, 3});
  // Comes from the other interface, yet reaches the same listeners: one registration covers both.
  device->send_input(1, {0x22, 9});
  auto got = first.wait_for(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(second.wait_for(2).size(), 2u);

  ASSERT_TRUE(hid.remove_report_listener(second.handle()).get());
  device->send_input(0, {0x21, 4});
  EXPECT_EQ(first.wait_for(3).size(), 3u);
  // The first listener's third report shows that the input was handled; the pause then gives a
  // wrongly kept second listener time to be called. Its count would be 3 instead of 2.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(second.wait_for(2).size(), 2u);
}

TEST_F(ReportIo, ListenerTableAcceptsUnknownDevicesAndUnknownHandles) {
  ReportRecorder stray;
  HidDevice nobody{42};
  // Success says nothing about the device existing: a listener can be added and removed for a uuid
  // that was never connected.
  EXPECT_TRUE(nobody.add_report_listener(stray.handle()).get());
  EXPECT_TRUE(nobody.remove_report_listener(stray.handle()).get());
  // A separately created handle for another function matches nothing.
  ReportRecorder other;
  EXPECT_TRUE(hid.remove_report_listener(other.handle()).get());
}

TEST_F(ReportIo, FailedOrShortWriteRemovesTheDeviceBeforeReturning) {
  struct Case {
    const char* serial;
    // Pointer to member, so that one loop body can switch on a different fault for each case.
    std::atomic<bool> InjectedFaults::*fault;
  };
  const Case cases[] = {{"W1", &InjectedFaults::fail_writes}, {"W2", &InjectedFaults::short_writes}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    auto faulty = make_device(c.serial);
    // The recorder also holds earlier events, so the new device's event is the one at index heard.
    // In the first round the fixture's device has index 0 and W1 index 1.
    std::size_t heard = recorder.events().size();
    backend->plug(faulty);
    HidDevice target{recorder.wait_for(heard + 1).at(heard).first};
    (faulty->faults().*c.fault) = true;

    auto result = target.send_report({0x21}).get();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().details, "HidError { details: \"Failed to write report\" }");
    // The loss was told before the error came back. (The still plugged device
    // may already be found again, under a new uuid.)
    auto events = recorder.events();
    EXPECT_NE(std::find(events.begin(), events.end(), std::make_pair(target.uuid, false)),
              events.end());

    // The same call now fails earlier: the uuid is no longer known, so the error changes from a
    // failed write to a missing device.
    auto later = target.send_report({0x21}).get();
    ASSERT_FALSE(later);
    EXPECT_EQ(later.error().details, "HidError { details: \"Device not found\" }");
    EXPECT_FALSE(target.available());
  }
}

TEST_F(ReportIo, ReadFailureOfTheProtocolInterfaceRemovesTheDevice) {
  // No report is sent here; the failing read alone must lead to the removal. Event 0 is the
  // connection from SetUp, event 1 the loss.
  device->fail_reads(0);
  auto events = recorder.wait_for(2);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1], std::make_pair(hid.uuid, false));
  EXPECT_FALSE(hid.available());
}

TEST_F(ReportIo, SendFirmwareIsANoOpAnsweringZero) {
  EXPECT_EQ(hid.send_firmware({1, 2, 3}).get(), 0u);
  EXPECT_TRUE(device->written(0).empty());
}

}  // namespace
}  // namespace zuvi::testing
