// The Test Device page's logic without a window: the key bitmap a tap sends,
// the layer read from the device status and the key labels of one layer.
#include <gtest/gtest.h>

#include <bit>
#include <stdexcept>

#include "keys/keys_test_support.hpp"
#include "logic/keys/key_names.hpp"
#include "pages/device_testing/device_testing_model.hpp"

namespace {

using zuvi::api::zuvi_device::DeviceStatus;
using zuvi::api::zuvi_device::structures::Bytes;
using zuvi::api::zuvi_device::structures::KeyInfo;
using zuvi::api::zuvi_device::structures::RwBytes;

struct BitmapCase {
  std::size_t keys;
  std::size_t index;
  std::vector<std::uint8_t> bytes;
};

TEST(DeviceTestingModel, KeyBitmapSetsTheKeysBitInCeilOfAnEighthBytes) {
  // Key i sits in byte i / 8 at bit i % 8, lowest bit first. With 17 keys, key 16 gives byte 2,
  // bit 0, so three bytes ending in 0x01; with 16 keys, key 9 gives byte 1, bit 1, which is 0x02.
  const std::vector<BitmapCase> cases{
      {9, 8, {0x00, 0x01}}, {9, 0, {0x01, 0x00}}, {8, 7, {0x80}},       {8, 0, {0x01}},
      {4, 3, {0x08}},       {1, 0, {0x01}},       {16, 9, {0x00, 0x02}}, {17, 16, {0x00, 0x00, 0x01}},
  };
  for (const BitmapCase& c : cases)
    EXPECT_EQ(device_testing::keyBitmap(c.keys, c.index), c.bytes) << c.keys << " keys, key " << c.index;
}

TEST(DeviceTestingModel, EveryKeyOfEveryBoardSetsExactlyOneBit) {
  for (std::size_t keys = 1; keys <= 70; ++keys)
    for (std::size_t index = 0; index < keys; ++index) {
      const auto bitmap = device_testing::keyBitmap(keys, index);
      // The rounding up gives 1 byte for 8 keys and 2 for 9. As an ASSERT it also protects the
      // indexing by index / 8 below from running past a bitmap that came out too short.
      ASSERT_EQ(bitmap.size(), (keys + 7) / 8);
      int bits = 0;
      for (std::uint8_t byte : bitmap) bits += std::popcount(byte);
      ASSERT_EQ(bits, 1) << keys << " keys, key " << index;
      ASSERT_TRUE(bitmap[index / 8] & (1u << (index % 8)));
    }
}

TEST(DeviceTestingModel, KeyBitmapRefusesAKeyOutsideTheBoard) {
  // Index 4 is the first one past a board of four, and a board of zero keys has no valid index, so
  // even key 0 is refused.
  EXPECT_THROW(device_testing::keyBitmap(4, 4), std::out_of_range);
  EXPECT_THROW(device_testing::keyBitmap(0, 0), std::out_of_range);
}

TEST(DeviceTestingModel, LayerIsTheStatusLayerOrZero) {
  DeviceStatus status = DeviceStatus::new_();
  EXPECT_EQ(device_testing::fnLayerOf(status), 0);
  status.fn_layer = 3;
  EXPECT_EQ(device_testing::fnLayerOf(status), 3);
}

// A key record with one binding per entry: keyboard usages (mode 0).
KeyInfo keyWithUsages(std::vector<std::uint8_t> usages) {
  // The record is a 16-byte head followed by 8 bytes per layer, with the usage at offset 5 of each
  // binding. Two usages make 32 bytes; an empty list leaves the head alone.
  Bytes bytes(16, 0);
  bytes[0] = 1;
  bytes[8] = 18;
  bytes[10] = 18;
  for (std::uint8_t usage : usages) {
    const Bytes binding{0, 0, 0, 0, 0, usage, 0, 0};
    bytes.insert(bytes.end(), binding.begin(), binding.end());
  }
  return KeyInfo::new_(RwBytes::new_(std::move(bytes)));
}

class DeviceTestingLabels : public KeysTest {};

TEST_F(DeviceTestingLabels, EachKeyIsNamedByItsBindingOnTheLayer) {
  const AppL10n en = l10nOf("en");
  const std::vector<KeyInfo> keys{keyWithUsages({0x04, 0x24}), keyWithUsages({0x05, 0x25})};
  const auto nameOf = [&](std::uint8_t usage) { return KeyNames::buildKeyName(en, binding(0, {0, usage}), 1); };

  EXPECT_EQ(device_testing::keyLabels(en, keys, 0, 1), (QStringList{nameOf(0x04), nameOf(0x05)}));
  EXPECT_EQ(device_testing::keyLabels(en, keys, 1, 1), (QStringList{nameOf(0x24), nameOf(0x25)}));
  // Without this the two checks above could pass even if keyLabels ignored its layer argument.
  EXPECT_NE(nameOf(0x04), nameOf(0x24));
}

TEST_F(DeviceTestingLabels, AKeyWithoutABindingOnTheLayerIsBlankAndTheOthersKeepTheirNames) {
  const AppL10n en = l10nOf("en");
  // On layer 1 only the middle key has a binding. The other two must yield empty strings rather
  // than be skipped, because a label is matched to its key by position in the list.
  const std::vector<KeyInfo> keys{keyWithUsages({0x04}), keyWithUsages({0x05, 0x25}), keyWithUsages({})};
  const QStringList labels = device_testing::keyLabels(en, keys, 1, 1);
  EXPECT_EQ(labels, (QStringList{QString(), KeyNames::buildKeyName(en, binding(0, {0, 0x25}), 1), QString()}));
  EXPECT_TRUE(device_testing::keyLabels(en, {}, 0, 1).isEmpty());
}

}  // namespace
