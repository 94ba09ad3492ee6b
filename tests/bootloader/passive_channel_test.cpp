#include <gtest/gtest.h>

#include "support/call_recorder.hpp"
#include "support/connection_recorder.hpp"
#include "support/emulated_hid/descriptors.hpp"
#include "support/emulated_hid/emulated_hid_backend.hpp"
#include "zuvi/api/bootloader/bootloader_packets.hpp"
#include "zuvi/api/bootloader/hid_passive_rw.hpp"

namespace zuvi::testing {
namespace {

using namespace std::chrono_literals;
using api::bootloader::HidPassiveRW;
using api::hid::hid_api::HidDevice;

// A device with the bootloader report and a protocol report: the test plays
// the device, answering each request as it likes.
class PassiveChannel : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = EmulatedHidBackend::install();
    ASSERT_TRUE(api::hid::hid_api::sub_connection_changed(recorder.handle()).get());
    EmulatedDevice::Config config;
    config.serial_number = "BL1";
    config.interfaces = {{"", vendor_descriptor({{0x02, 64, 64}, {0x21, 64, 64}}), {}}};
    device = std::make_shared<EmulatedDevice>(config);
    backend->plug(device);
    hid = HidDevice{recorder.wait_for(1).at(0).first};
    auto created = HidPassiveRW::create(hid).get();
    ASSERT_TRUE(created.ok());
    channel = *created;
  }
  void TearDown() override {
    if (channel) channel->dispose();
    // The handlers reach into this fixture; a write still on its way must not
    // run one after the fixture is gone.
    if (device) device->set_output_handler(0, nullptr);
  }

  // Answers every request with {2, 0, n}, n counting the requests.
  void answer_in_order() {
    device->set_output_handler(0, [this](const Bytes& report) {
      if (report[0] == 0x02) device->send_input(0, {0x02, 0x00, static_cast<std::uint8_t>(++answered)});
    });
  }

  std::shared_ptr<EmulatedHidBackend> backend;
  ConnectionRecorder recorder;
  std::shared_ptr<EmulatedDevice> device;
  HidDevice hid;
  std::shared_ptr<HidPassiveRW> channel;
  std::atomic<int> answered{0};
};

TEST_F(PassiveChannel, RepliesComeBackInOrderOfRequests) {
  answer_in_order();
  for (std::uint8_t n = 1; n <= 3; ++n) {
    const auto reply = channel->request(api::bootloader::device_info_request()).get();
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[2], n);
  }
  // The request went out as written, padded to the report's size.
  const auto written = device->written(0);
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0].size(), 64u);
  EXPECT_EQ(Bytes(written[0].begin(), written[0].begin() + 4), (Bytes{0x02, 0x00, 0x00, 0x02}));
}

TEST_F(PassiveChannel, SilentDeviceGivesNothingAndALateReplyIsNotTakenForTheNext) {
  device->set_output_handler(0, [](const Bytes&) {});
  EXPECT_FALSE(channel->request({0x02, 0x00, 0x00, 0x02}, 50ms).get());
  // The reply comes after the request gave up; a listener added after the
  // channel's hears it after the channel did.
  CallRecorder<u128, Bytes> seen;
  ASSERT_TRUE(hid.add_report_listener(seen.handle()).get());
  device->send_input(0, {0x02, 0x00, 0xEE});
  seen.wait_for(1);
  answer_in_order();
  const auto second = channel->request({0x02, 0x00, 0x00, 0x02}).get();
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, (Bytes{0x02, 0x00, 0x01}));
}

TEST_F(PassiveChannel, UnaskedAndForeignReportsAreDropped) {
  CallRecorder<u128, Bytes> seen;
  ASSERT_TRUE(hid.add_report_listener(seen.handle()).get());
  device->send_input(0, {0x02, 0x00, 0xEE});  // nobody asked
  seen.wait_for(1);
  device->set_output_handler(0, [this](const Bytes&) {
    device->send_input(0, {0x21, 0x00, 0xEE});  // another protocol's report
    device->send_input(0, {0x02, 0x00, 0x01});
  });
  const auto reply = channel->request({0x02, 0x00, 0x00, 0x02}).get();
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, (Bytes{0x02, 0x00, 0x01}));
}

TEST_F(PassiveChannel, CancelEndsTheWaitAndTheChannelStaysUsable) {
  device->set_output_handler(0, [](const Bytes&) {});
  auto waiting = channel->request({0x02, 0x00, 0x00, 0x02}, 60s);
  // The unanswered request has reached the device before it answers again, so
  // the next reply can only be the next request's.
  ASSERT_TRUE(device->wait_written(0, 1, 5s));
  channel->cancel();
  const auto ended = waiting.wait_for(5s);
  ASSERT_TRUE(ended);
  EXPECT_FALSE(*ended);
  answer_in_order();
  EXPECT_TRUE(channel->request({0x02, 0x00, 0x00, 0x02}).get());
}

TEST_F(PassiveChannel, DisposedChannelSendsNothing) {
  answer_in_order();
  channel->dispose();
  EXPECT_FALSE(channel->request({0x02, 0x00, 0x00, 0x02}).get());
  EXPECT_FALSE(channel->send_only({0x02, 0x03, 0x00, 0x05}).get());
  EXPECT_TRUE(device->written(0).empty());
}

TEST_F(PassiveChannel, UnpluggedDeviceAnswersNothing) {
  answer_in_order();
  backend->unplug(device);
  recorder.wait_for(2);
  EXPECT_FALSE(channel->request({0x02, 0x00, 0x00, 0x02}, 200ms).get());
  EXPECT_FALSE(channel->send_only({0x02, 0x03, 0x00, 0x05}).get());
}

}  // namespace
}  // namespace zuvi::testing
