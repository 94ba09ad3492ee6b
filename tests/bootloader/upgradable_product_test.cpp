#include <gtest/gtest.h>

#include "support/attached_device.hpp"
#include "support/connection_recorder.hpp"
#include "support/emulated_bootloader/firmware_image.hpp"
#include "support/emulated_bootloader/upgradable_product.hpp"
#include "zuvi/api/bootloader/bootloader_packets.hpp"
#include "zuvi/api/bootloader/flash_sequence.hpp"
#include "zuvi/api/zuvi_device/device.hpp"

namespace zuvi::testing {
namespace {

using api::bootloader::HidPassiveRW;
using api::hid::hid_api::HidDevice;

// The uuid of the product's device once it has arrived as `bootloader` says.
HidDevice arrived(ConnectionRecorder& recorder, std::size_t events, bool bootloader) {
  for (;;) {
    const auto heard = recorder.wait_for(events);
    for (auto e = heard.rbegin(); e != heard.rend(); ++e) {
      const HidDevice hid{e->first};
      if (e->second && hid.available() && hid.has_report_id(0x21) != bootloader) return hid;
    }
    ++events;
  }
}

TEST(UpgradableProduct, RestartsIntoItsBootloaderAndComesBackAsTheSameProfile) {
  auto backend = start_library();
  ConnectionRecorder recorder;
  ASSERT_TRUE(api::hid::hid_api::sub_connection_changed(recorder.handle()).get());
  UpgradableProduct product(*backend, small_keypad());
  const HidDevice application = arrived(recorder, 1, false);
  const api::zuvi_device::ZuviDevice device{application.uuid};
  ASSERT_TRUE(wait_attached(device));

  // Told through the device protocol, as the options page does.
  device.into_bootloader();
  ASSERT_TRUE(product.wait_in_bootloader(true));
  const HidDevice bootloader = arrived(recorder, 3, true);
  EXPECT_TRUE(bootloader.has_report_id(0x02));
  EXPECT_EQ(bootloader.pid().value(), small_keypad().product_id);

  auto channel = *HidPassiveRW::create(bootloader).get();
  api::bootloader::FlashRequest request;
  request.image = make_firmware_image(8192);
  ASSERT_TRUE(api::bootloader::flash_image(channel, request, {}).get().ok());
  ASSERT_TRUE(channel->send_only(api::bootloader::start_application_request({})).get());
  channel->dispose();

  ASSERT_TRUE(product.wait_in_bootloader(false));
  EXPECT_EQ(product.upgrades(), 1);
  const api::zuvi_device::ZuviDevice back{arrived(recorder, 5, false).uuid};
  ASSERT_TRUE(wait_attached(back));
  const auto info = back.get_device_info().get();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->model_code(), small_keypad().model_code);
}

TEST(UpgradableProduct, ImageThatFailsVerifyIsNotStarted) {
  auto backend = start_library();
  ConnectionRecorder recorder;
  ASSERT_TRUE(api::hid::hid_api::sub_connection_changed(recorder.handle()).get());
  UpgradableProduct product(*backend, small_keypad());
  product.restart_into_bootloader();
  ASSERT_TRUE(product.wait_in_bootloader(true));
  auto channel = *HidPassiveRW::create(arrived(recorder, 1, true)).get();
  api::bootloader::FlashRequest request;
  request.image = make_firmware_image(4096);
  request.image[5] ^= 1;
  EXPECT_FALSE(api::bootloader::flash_image(channel, request, {}).get().ok());
  // Even told to start, a bootloader without a verified image stays.
  // (The device handles a report while it is being written.)
  ASSERT_TRUE(channel->send_only(api::bootloader::start_application_request({})).get());
  channel->dispose();
  EXPECT_EQ(product.bootloader()->requests(BootloaderStep::execute), 1);
  EXPECT_FALSE(product.bootloader()->started());
  EXPECT_TRUE(product.in_bootloader());
}

// A started image comes back on a thread of its own. A product dropped right
// after the start request, while that thread may still be on its way, must
// end with no restart left running or queued behind it. The race is narrow,
// so it is met many times over.
TEST(UpgradableProduct, ADroppedProductLeavesNoRestartBehind) {
  EmulatedHidBackend backend;  // without the library: the test writes the requests itself
  const api::bootloader::BootloaderDialect dialect;
  const Bytes image = make_firmware_image(2 * api::bootloader::kChunkSize);
  std::vector<Bytes> requests{api::bootloader::erase_request(std::uint32_t(image.size()), dialect)};
  for (std::size_t at = 0; at < image.size(); at += api::bootloader::kChunkSize)
    requests.push_back(*api::bootloader::write_request(
        std::uint32_t(at), std::span(image).subspan(at, api::bootloader::kChunkSize), dialect));
  requests.push_back(api::bootloader::verify_request(std::uint32_t(image.size()), dialect));
  requests.push_back(api::bootloader::start_application_request(dialect));
  for (int round = 0; round < 200; ++round) {
    UpgradableProduct product(backend, small_keypad());
    product.restart_into_bootloader();
    ASSERT_TRUE(product.wait_in_bootloader(true));
    // Kept by the product (retired) when the started image comes back.
    const EmulatedBootloader* bootloader = product.bootloader();
    auto handle = backend.open(product.hid()->config().interfaces[0].path);
    ASSERT_TRUE(handle);
    for (const Bytes& request : requests) ASSERT_TRUE((*handle)->write(request));
    ASSERT_TRUE(bootloader->started()) << "round " << round;
  }
}

}  // namespace
}  // namespace zuvi::testing
