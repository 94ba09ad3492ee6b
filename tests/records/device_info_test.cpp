// Device and system information records.
#include <gtest/gtest.h>

#include "record_test_util.hpp"
#include "zuvi/api/zuvi_device/structures/device_info.hpp"

namespace {

using namespace records_test;
using zuvi::api::zuvi_device::structures::DeviceInfo;
using zuvi::api::zuvi_device::structures::SystemInfo;

TEST(DeviceInfo, ApiListIsEverythingFromByte12) {
  struct Case {
    std::size_t size;
    std::optional<Bytes> api_list;
    std::optional<std::uint8_t> cpu_load_1s, cpu_load_1ms;
  };
  // The sizes surround offset 12. At 12 bytes the list is present but empty; at 11 it is absent,
  // and so is cpu_load_1ms, which sits at byte 11.
  const Case cases[] = {
      {20, counting(8, 12), 10, 11},
      {12, Bytes{}, 10, 11},
      {11, std::nullopt, 10, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << "-byte record");
    auto info = DeviceInfo::new_(view_of(counting(c.size)));
    EXPECT_EQ(info.api_list(), c.api_list);
    EXPECT_EQ(info.cpu_load_1s(), c.cpu_load_1s);
    EXPECT_EQ(info.cpu_load_1ms(), c.cpu_load_1ms);
    // The bytes hold their own offsets, so 0x0100 shows a little-endian field over bytes 0 and 1.
    // These fields lie below byte 10 and are present in all three sizes.
    EXPECT_EQ(info.model_code(), 0x0100);
    EXPECT_EQ(info.ver(), 0x0302);
    EXPECT_EQ(info.usb0_ori(), 4);
    EXPECT_EQ(info.usb1_offset(), 7);
    EXPECT_EQ(info.batt_lv(), 8);
    EXPECT_EQ(info.key_fn(), 9);
  }
}

TEST(DeviceInfo, ApiListWriteNeverChangesTheLength) {
  auto info = DeviceInfo::new_(view_of(counting(20)));
  // Three bytes replace the first three entries and the old tail from 15 on stays. The list has 20
  // - 12 = 8 bytes of room, so nine are refused.
  EXPECT_EQ(info.api_list(Bytes{0x10, 0x11, 0x1C}), (Bytes{0x10, 0x11, 0x1C}));
  EXPECT_EQ(info.api_list(), (Bytes{0x10, 0x11, 0x1C, 15, 16, 17, 18, 19}));
  EXPECT_FALSE(info.api_list(Bytes(9, 0x06)));
  EXPECT_EQ(info.into_vec().size(), 20u);
  EXPECT_EQ(info.api_list()->size(), 8u);
  EXPECT_EQ(info.key_fn(2), 2);
}

TEST(SystemInfo, ProfileHalvesOfByte5) {
  // Byte 5 packs two values: 0x31 is selection 1 in the low half and range 3 in the high half.
  auto info = SystemInfo::new_(view_of(Bytes{0, 0, 0, 0, 0, 0x31, 0}));
  EXPECT_EQ(*info.cfg_selection(), 1);
  EXPECT_EQ(*info.cfg_range(), 3);
  EXPECT_EQ(*info.cfg_selection(2), 2);
  EXPECT_EQ(info.bytes().read_u8(5), 0x32);
  // Just the low half of 0x15 is stored, so the byte becomes 0x35 and the range keeps its 3.
  EXPECT_EQ(*info.cfg_selection(0x15), 0x15) << "the value given comes back unmasked";
  EXPECT_EQ(info.bytes().read_u8(5), 0x35);
  EXPECT_EQ(*info.cfg_range(), 3);
}

TEST(SystemInfo, ShortRecords) {
  auto five = SystemInfo::new_(view_of(counting(5)));
  EXPECT_EQ(five.lcd_width(), 0x0100);
  EXPECT_EQ(five.lcd_refres_rate(), 4);
  // The record ends before byte 5. Both profile accessors then give an error naming the field,
  // while an ordinary field such as sys_time_ms is simply absent.
  auto selection = five.cfg_selection(1);
  ASSERT_FALSE(selection);
  EXPECT_EQ(selection.error(), "cfg_selection not found in SystemInfo");
  auto range = five.cfg_range();
  ASSERT_FALSE(range);
  EXPECT_EQ(range.error(), "cfg_range not found in SystemInfo");
  EXPECT_FALSE(five.sys_time_ms());
  EXPECT_EQ(five.into_vec(), counting(5));

  auto eleven = SystemInfo::new_(view_of(counting(11)));
  EXPECT_EQ(eleven.sys_time_ms(), 0x0706);
  // Seconds take bytes 8 to 11 and the record stops at 10. Three of four bytes are not enough to
  // read, and the write must not store them either.
  EXPECT_FALSE(eleven.sys_time_s());
  EXPECT_FALSE(eleven.sys_time_s(0));
  EXPECT_EQ(eleven.into_vec(), counting(11));
}

TEST(SystemInfo, PackedFields) {
  auto info = SystemInfo::new_(view_of(counting(42)));
  EXPECT_EQ(info.lcd_height(), 0x0302);
  EXPECT_EQ(info.sys_time_s(), 0x0B0A0908u);
  EXPECT_EQ(info.vid(), 0x0D0C);
  EXPECT_EQ(info.pid(), 0x0F0E);
  EXPECT_EQ(info.cpu_load_1m(), 16);
  EXPECT_EQ(info.cpu_load_5m(), 17);
  // The lowest byte of the expected value is the field's offset: cpu_freq starts at 0x12 = 18,
  // with no gap before it for alignment. The last field, adc1_freq, ends at byte 41 and so uses up
  // the 42-byte record.
  EXPECT_EQ(info.cpu_freq(), 0x15141312u);
  EXPECT_EQ(info.hclk_freq(), 0x19181716u);
  EXPECT_EQ(info.pclk1_freq(), 0x1D1C1B1Au);
  EXPECT_EQ(info.pclk2_freq(), 0x21201F1Eu);
  EXPECT_EQ(info.adc0_freq(), 0x25242322u);
  EXPECT_EQ(info.adc1_freq(), 0x29282726u);
  EXPECT_EQ(info.pid(0x1234), 0x1234);
  EXPECT_EQ(info.bytes().vec(14, 2), (Bytes{0x34, 0x12}));
}

}  // namespace
