// What the profile sequence of the page tests needs of the firmware model:
// one write's answer kept while the device answers the rest, and analog
// keys whose calibration belongs to the profile whose record holds it, its
// result logged among the writes as the device's own change.
#include <chrono>
#include <thread>

#include "device_operations/product_fixture.hpp"

namespace zuvi::testing {
namespace {

using namespace std::chrono_literals;
using api::zuvi_device::structures::AnalogKeyInfo2;

constexpr std::uint8_t kKey = 7;
constexpr std::uint16_t kCalibrating = 0xFFFF;

// The analog keyboard whose profiles keep their analog keys each their own.
DeviceProfile keyboard_with_own_analog_keys() {
  DeviceProfile profile = analog_keyboard();
  profile.keep_per_profile(fw_cmd::kAnalogV2);
  return profile;
}

class ProfileSequenceFirmware : public ProductTest {
 protected:
  void SetUp() override {
    ProductTest::SetUp();
    // An answer is kept on purpose for a while.
    api::zuvi_device::device::set_timing({200ms, 5s, 2000ms});
  }

  static AnalogKeyInfo2 analog(const Bytes& bytes) { return record_of<AnalogKeyInfo2>(bytes); }
  static Bytes withMaxValue(Bytes record, std::uint16_t value) {
    record[6] = static_cast<std::uint8_t>(value);
    record[7] = static_cast<std::uint8_t>(value >> 8);
    return record;
  }
};

// The write is stored at once, in the profile the device is on as it takes
// it in; its answer alone waits, the next requests are answered meanwhile,
// and the device's profile key pressed meanwhile moves nothing of it.
TEST_F(ProfileSequenceFirmware, AHeldWriteIsStoredAtOnceAndAnsweredOnlyWhenReleased) {
  Product& p = product(keyboard_with_own_analog_keys);
  const Bytes written = edited(p.model->record(fw_cmd::kAnalogV2, kKey), 12);
  p.firmware().hold_next_write([](const FirmwareRequest& request) { return request.cmd == fw_cmd::kAnalogV2; });
  auto answer = p.device().set_analog_key_info2(kKey, analog(written), std::nullopt);
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (!p.firmware().write_held() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(p.firmware().write_held());
  EXPECT_EQ(p.model->record_in(0, fw_cmd::kAnalogV2, kKey), written) << "stored at once";

  ASSERT_TRUE(p.device().get_analog_key_info2(kKey + 1, std::nullopt).get()) << "the rest is answered";
  p.model->switch_profile(1);
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(answer.is_ready()) << "its answer waits";
  EXPECT_EQ(p.model->record_in(0, fw_cmd::kAnalogV2, kKey), written);
  EXPECT_NE(p.model->record_in(1, fw_cmd::kAnalogV2, kKey), written);

  p.firmware().release_held_write();
  const auto answered = answer.get();
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->into_vec(), written);
  EXPECT_FALSE(p.firmware().write_held());
  const auto writes = p.model->profile_writes();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes.front().profile, 0);
}

// A key marked on profile 0 calibrates there only: pressed on profile 1 it
// changes nothing; back on profile 0 the press ends it, and the log names
// the result as the device's own.
TEST_F(ProfileSequenceFirmware, ACalibrationBelongsToTheProfileWhoseRecordHoldsIt) {
  Product& p = product(keyboard_with_own_analog_keys);
  const Bytes marked = withMaxValue(p.model->record(fw_cmd::kAnalogV2, kKey), kCalibrating);
  ASSERT_TRUE(p.device().set_analog_key_info2(kKey, analog(marked), std::nullopt).get());
  EXPECT_TRUE(p.model->calibrating_in(0, kKey));

  p.model->switch_profile(1);
  const Bytes other = p.model->record_in(1, fw_cmd::kAnalogV2, kKey);
  p.model->press_key(kKey, 3000);
  p.model->press_key(kKey, 0);
  EXPECT_EQ(p.model->record_in(1, fw_cmd::kAnalogV2, kKey), other);
  EXPECT_TRUE(p.model->calibrating_in(0, kKey));
  EXPECT_FALSE(p.model->calibrating_in(1, kKey));
  EXPECT_EQ(p.model->record_in(0, fw_cmd::kAnalogV2, kKey), marked);

  p.model->switch_profile(0);
  p.model->press_key(kKey, 3000);
  p.model->press_key(kKey, 0);
  EXPECT_FALSE(p.model->calibrating(kKey));
  const Bytes result = p.model->record_in(0, fw_cmd::kAnalogV2, kKey);
  EXPECT_NE(result, marked);
  const auto writes = p.model->profile_writes();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_FALSE(writes.front().by_device);
  EXPECT_TRUE(writes.back().by_device);
  EXPECT_EQ(writes.back().profile, 0);
  EXPECT_EQ(writes.back().record, result);
}

}  // namespace
}  // namespace zuvi::testing
