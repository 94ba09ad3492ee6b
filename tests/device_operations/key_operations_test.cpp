// Analog keys and Hall readings: writes to every key at once, the version-2
// view of devices that speak version 1 only, and the Hall-sensor queries.
#include <functional>

#include "device_operations/product_fixture.hpp"

namespace zuvi::testing {
namespace {

using namespace api::zuvi_device::structures;

class KeyOperations : public ProductTest {};

TEST_F(KeyOperations, AnAnalogWriteToIndex255ReachesEveryKey) {
  Product& p = product(analog_keyboard);
  auto key = *p.device().get_analog_key_info2(0, std::nullopt).get();
  key.max_value(0);  // clears the calibration
  ASSERT_TRUE(p.device().set_analog_key_info2(255, key, std::nullopt).get());
  EXPECT_EQ(p.firmware().received().back().index, 255);
  for (const auto& k : p.device().get_analog_key_infos2(std::nullopt).get()) EXPECT_EQ(k.max_value(), 0);
}

// Version-1 devices: the keypad's firmware (version 100) counts level bytes
// in 50 µm steps, the screen pad's (version 130) codes them.
struct LegacyCase {
  const char* name;
  ProfileMaker profile;
  std::uint16_t version;
  std::uint16_t trigger, release, rt_top, rt_area, rt_press, rt_release;  // the stored levels, read as version 2
  std::uint16_t written;   // a level written through version 2
  std::uint8_t stored;     // the level byte the firmware then holds
  std::uint16_t read_back; // what that byte reads as
};

const LegacyCase kLegacyCases[] = {
    {"50 um steps", small_keypad, 100, 2000, 1500, 200, 3800, 150, 150, 2549, 50, 2500},
    {"level bytes", lcd_device, 130, 200, 100, 10, 300, 20, 20, 103, 101, 102},
};

TEST_F(KeyOperations, VersionOneDevicesReadAsVersionTwo) {
  for (const auto& c : kLegacyCases) {
    SCOPED_TRACE(c.name);
    Product& p = product(c.profile);
    auto keys = p.device().get_analog_key_infos2(c.version).get();
    ASSERT_EQ(keys.size(), p.model->record_count(fw_cmd::kAnalogV1));
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const auto& k = keys[i];
      EXPECT_EQ(k.into_vec().size(), AnalogKeyInfo2::kSize);
      EXPECT_EQ(std::vector<std::uint16_t>({*k.trigger_level(), *k.release_level(), *k.rapid_trigger_top(),
                                            *k.rapid_trigger_area(), *k.rapid_trigger_level(),
                                            *k.rapid_release_level()}),
                std::vector<std::uint16_t>({c.trigger, c.release, c.rt_top, c.rt_area, c.rt_press, c.rt_release}));
      EXPECT_EQ(k.raw_data(), 2000 + i);
      EXPECT_EQ(k.stroke(), 80);
      const Bytes v1 = p.model->record(fw_cmd::kAnalogV1, static_cast<std::uint8_t>(i));
      const Bytes v2 = k.into_vec();
      EXPECT_EQ(Bytes(v2.begin() + 24, v2.end()), Bytes(v1.begin() + 16, v1.end()));
    }
    auto one = p.device().get_analog_key_info2(2, c.version).get();
    ASSERT_TRUE(one);
    EXPECT_EQ(one->into_vec(), keys[2].into_vec());
    EXPECT_EQ(p.firmware().received().back().cmd, fw_cmd::kAnalogV1);
    EXPECT_EQ(p.firmware().received().back().index, 2);

    // Without a version the device is asked for version-2 records, which it does not know.
    EXPECT_TRUE(p.device().get_analog_key_infos2(std::nullopt).get().empty());
    EXPECT_FALSE(p.device().get_analog_key_info2(2, std::nullopt).get());
  }
}

TEST_F(KeyOperations, VersionTwoWritesReachVersionOneDevicesConverted) {
  for (const auto& c : kLegacyCases) {
    SCOPED_TRACE(c.name);
    Product& p = product(c.profile);
    auto key = *p.device().get_analog_key_info2(1, c.version).get();
    const Bytes before = key.into_vec();
    key.trigger_level(c.written);

    auto answer = p.device().set_analog_key_info2(1, key, c.version).get();
    EXPECT_EQ(p.firmware().received().back().cmd, fw_cmd::kAnalogV1);
    EXPECT_EQ(p.model->record(fw_cmd::kAnalogV1, 1).at(2), c.stored);
    // The answer is what the device stored, read as version 2.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->trigger_level(), c.read_back);
    EXPECT_EQ(p.device().get_analog_key_info2(1, c.version).get()->trigger_level(), c.read_back);
    EXPECT_EQ(key.trigger_level(), c.written);  // the caller's record is untouched
    const Bytes after = key.into_vec();
    EXPECT_EQ(Bytes(after.begin() + 24, after.end()), Bytes(before.begin() + 24, before.end()));

    p.firmware().on(fw_cmd::kAnalogV1, [](const FirmwareRequest&) { return FirmwareReply{status::kReadOnly, {}}; });
    EXPECT_FALSE(p.device().set_analog_key_info2(1, key, c.version).get());
    p.restore_firmware();
  }
}

TEST_F(KeyOperations, RecordsThatCannotBeConvertedAreNeitherSentNorInvented) {
  Product& p = product(small_keypad);
  const auto before = p.firmware().received().size();
  EXPECT_FALSE(p.device().set_analog_key_info2(0, AnalogKeyInfo2::empty(), 100).get());
  EXPECT_EQ(p.firmware().received().size(), before);
  EXPECT_TRUE(log.wait_for("Can not get raw_um in AnalogKeyInfo2::tp_v1"));

  // A version-1 record without its first byte cannot be read below version
  // 120: the single read is absent, and a list stops there, so that every
  // position keeps its key's index.
  p.firmware().on(fw_cmd::kAnalogV1, [](const FirmwareRequest& r) {
    if (r.index == 2) return FirmwareReply{0, {}};
    if (r.index < 4) return FirmwareReply{0, Bytes(96, r.index)};
    return FirmwareReply{status::kIndexMissing, {}};
  });
  EXPECT_FALSE(p.device().get_analog_key_info2(2, 100).get());
  EXPECT_TRUE(log.wait_for("Can not get raw_level in AnalogKeyInfo2::from_v1"));
  auto keys = p.device().get_analog_key_infos2(100).get();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[1].raw_data(), 0x0101);
  // From version 120 on the same record converts.
  EXPECT_EQ(p.device().get_analog_key_infos2(120).get().size(), 4u);
}

// The device answers the travel of every key; a key byte names the key
// whose travel it records.
TEST_F(KeyOperations, HallReadingsAnswerEveryKeyAndNameTheRecordedOne) {
  Product& p = product(small_keypad);
  p.model->press_key(1, 1234);
  p.model->press_key(3, 20000);
  struct Case {
    const char* name;
    std::function<std::optional<ByteArray>(const ZuviDevice&)> read;
    std::uint8_t index;
    Bytes payload;
    Bytes reply;
  };
  const Case cases[] = {
      {"50um all", [](const ZuviDevice& d) { return d.get_hall_50um(std::nullopt).get(); }, 0, {}, {0, 24, 0, 255}},
      {"50um key 1", [](const ZuviDevice& d) { return d.get_hall_50um(1).get(); }, 0, {1}, {0, 24, 0, 255}},
      {"um all", [](const ZuviDevice& d) { return d.get_hall_info_um(std::nullopt).get(); }, 1, {},
       {0, 0, 0xD2, 0x04, 0, 0, 0x20, 0x4E}},
      {"um key 3", [](const ZuviDevice& d) { return d.get_hall_info_um(3).get(); }, 1, {3},
       {0, 0, 0xD2, 0x04, 0, 0, 0x20, 0x4E}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto reply = c.read(p.device());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->data(), c.reply);
    const auto sent = p.firmware().received().back();
    EXPECT_EQ(sent.cmd, fw_cmd::kHall);
    EXPECT_EQ(sent.index, c.index);
    EXPECT_EQ(sent.payload, c.payload);
  }
  EXPECT_EQ(p.model->recorded_key(), 3);
  EXPECT_FALSE(p.device().get_hall_50um(4).get());  // no such key
}

}  // namespace
}  // namespace zuvi::testing
