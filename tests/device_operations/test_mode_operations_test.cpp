// Test-mode commands: the key status bitmap and the LED status records,
// passed through as raw bytes.
#include "device_operations/product_fixture.hpp"

namespace zuvi::testing {
namespace {

class TestModeOperations : public ProductTest {};

TEST_F(TestModeOperations, KeyStatusBitmapBothWays) {
  Product& p = product(lcd_device);  // 9 keys: two bitmap bytes
  p.model->press_key(0, 800);
  p.model->press_key(8, 3000);
  EXPECT_EQ(p.device().get_key_phyical_status().get(), (Bytes{0x01, 0x01}));

  EXPECT_TRUE(p.device().set_key_phyical_status({0x82, 0x00}).get());
  EXPECT_EQ(p.firmware().received().back().payload, (Bytes{0x82, 0x00}));
  EXPECT_EQ(p.device().get_key_phyical_status().get(), (Bytes{0x82, 0x00}));

  // An empty bitmap goes out as an empty request.
  EXPECT_TRUE(p.device().set_key_phyical_status({}).get());
  EXPECT_TRUE(p.firmware().received().back().payload.empty());
  EXPECT_FALSE(p.device().set_key_phyical_status({1, 2, 3}).get());  // longer than the device's bitmap
}

TEST_F(TestModeOperations, AnEmptyKeyStatusIsNotAFailedOne) {
  Product& p = product(lcd_device);
  p.firmware().on(fw_cmd::kKeyStatus, [](const FirmwareRequest&) { return FirmwareReply{0, {}}; });
  EXPECT_EQ(p.device().get_key_phyical_status().get(), Bytes{});
  p.firmware().drop_replies(1);
  EXPECT_EQ(p.device().get_key_phyical_status().get(), std::nullopt);
  p.firmware().on(fw_cmd::kKeyStatus, [](const FirmwareRequest&) { return FirmwareReply{status::kIndexMissing, {}}; });
  EXPECT_EQ(p.device().get_key_phyical_status().get(), std::nullopt);
}

TEST_F(TestModeOperations, LedStatusRecordsPassUnchanged) {
  Product& p = product(analog_keyboard);
  constexpr std::size_t kLeds = kKeyboardKeyLeds + kKeyboardBackLeds;
  EXPECT_EQ(p.device().get_led_index_count().get(), kLeds);

  auto first = p.device().get_led_status(std::nullopt).get();
  ASSERT_TRUE(first);
  EXPECT_EQ(p.firmware().received().back().index, 0);

  const Bytes lit{255, 128, 0, 1};
  auto answer = p.device().set_led_status(3, RwBytes::new_(lit)).get();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->data(), lit);
  EXPECT_EQ(p.model->record(fw_cmd::kLedStatus, 3), lit);
  EXPECT_EQ(p.device().get_led_status(3).get()->data(), lit);

  // LED test states are not part of the configuration.
  ASSERT_TRUE(p.device().save_all().get());
  p.model->power_cycle();
  EXPECT_EQ(p.device().get_led_status(3).get()->data(), (Bytes{0, 0, 0, 0}));

  EXPECT_FALSE(p.device().set_led_status(kLeds, RwBytes::new_(lit)).get());  // no such LED
  EXPECT_FALSE(p.device().set_led_status(3, RwBytes::new_({1, 2})).get());  // too short a record
}

}  // namespace
}  // namespace zuvi::testing
