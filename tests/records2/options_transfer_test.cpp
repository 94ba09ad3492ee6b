// Option, RF and system-command records on short device records, and the
// addressed transfer chunks and script image.
#include <gtest/gtest.h>

#include "records/record_test_util.hpp"
#include "zuvi/api/zuvi_device/structures/advanced_system_config.hpp"
#include "zuvi/api/zuvi_device/structures/optional_bytes.hpp"
#include "zuvi/api/zuvi_device/structures/rf_config.hpp"
#include "zuvi/api/zuvi_device/structures/transfer_packets.hpp"
#include "zuvi/api/zuvi_device/structures/zuvi_script.hpp"

namespace {

using namespace records_test;
using namespace zuvi::api::zuvi_device::structures;

// Each accessor checks its own bytes against the record's real length. A shorter record keeps its
// leading fields, and later ones are absent for reading and writing alike.
TEST(OptionRecords, AShortDeviceRecordHasItsLeadingFieldsOnly) {
  auto sixteen = OptionalBytes::new_(view_of(counting(16)));
  EXPECT_EQ(sixteen.hid_feature_selection_1_selectable(), 15);
  EXPECT_EQ(sixteen.keyboard_layout(), std::nullopt);
  EXPECT_EQ(sixteen.key_press_delay(), std::nullopt);
  EXPECT_EQ(sixteen.usb_speed(5), std::nullopt);
  EXPECT_EQ(sixteen.into_vec(), counting(16));

  auto twenty_five = OptionalBytes::new_(view_of(counting(25)));
  EXPECT_EQ(twenty_five.usb_speed_select_range(), 23);
  // The delay takes bytes 24 and 25. With 25 bytes only its low half is there, so it counts as
  // absent.
  EXPECT_EQ(twenty_five.key_press_delay(), std::nullopt);

  auto short_rf = RFConfig::new_(view_of({1, 2, 3}));
  EXPECT_EQ(short_rf.rf_addr(0x01020304), std::nullopt);
  // Three of the four address bytes would have fitted, yet none was written.
  EXPECT_EQ(short_rf.into_vec(), (Bytes{1, 2, 3}));
}

// A field's companion, such as its select range, is plain data to the record: 5 is accepted
// although the range byte says 3. Code that needs the limit must check it before storing.
TEST(OptionRecords, ValuesAreStoredUncheckedAgainstTheirCompanions) {
  auto options = OptionalBytes::new_(view_of(Bytes(38, 0)));
  options.usb_speed_select_range(3);
  EXPECT_EQ(options.usb_speed(5), 5);
  EXPECT_EQ(options.key_press_delay(300), 300);
  // 300 is 0x012C, so byte 24 gets 0x2C and byte 25 gets 0x01.
  EXPECT_EQ(options.into_vec()[24], 0x2C);
  EXPECT_EQ(options.into_vec()[25], 0x01);

  auto rf = RFConfig::new_(view_of(Bytes(16, 0)));
  EXPECT_EQ(rf.rf_addr(0x01020304), 0x01020304u);
  EXPECT_EQ(rf.bytes().vec(0, 4), (Bytes{4, 3, 2, 1}));
  auto edited = rf.deep_clone();
  edited.rf_ch(40);
  EXPECT_EQ(rf.rf_ch(), 0) << "editing a clone leaves the device's record as read";

  // The system-command layout neither computes nor checks the complement.
  auto command = AdvancedSystemConfig::new_(view_of(Bytes(4, 0)));
  command.sub_cmd(0x12);
  // The complement of 0x12 would be 0xED. The record accepts 0x12 here, so a caller has to compute
  // the complement itself.
  EXPECT_EQ(command.sub_cmd_inv(0x12), 0x12);
}

// A chunk is a four-byte little-endian address followed by data up to the end. A bare address has
// data that is present but empty, which differs from the nullopt of a record too short to reach
// the data: 00 10 00 00 is address 0x1000 = 4096 with no data.
TEST(TransferPackets, AddressAndDataOfChunks) {
  struct Case {
    const char* name;
    Bytes bytes;
    OptU32 address;
    OptBytes data;
  };
  const Case cases[] = {
      {"shorter than an address", {0x00, 0x10, 0x00}, std::nullopt, std::nullopt},
      {"a bare address", {0x00, 0x10, 0x00, 0x00}, 4096, Bytes{}},
      {"an address and data", {0xFF, 0xFF, 0xFF, 0xFF, 7, 8, 9}, 0xFFFFFFFFu, Bytes{7, 8, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ZuviScriptPacket::new_(view_of(c.bytes)).address(), c.address);
    EXPECT_EQ(ZuviScriptPacket::new_(view_of(c.bytes)).data(), c.data);
    // The same bytes go through each packet type, as they are expected to agree on where the data
    // begins.
    EXPECT_EQ(DisplayAssetsPacket::new_(view_of(c.bytes)).data(), c.data);
    EXPECT_EQ(MenuAssetsPacket::new_(view_of(c.bytes)).data(), c.data);
    EXPECT_EQ(ScreenBuffer::new_(view_of(c.bytes)).addr(), c.address);
    EXPECT_EQ(ScreenBuffer::new_(view_of(c.bytes)).data(), c.data);
  }
}

// Eight bytes leave room for four data bytes. A shorter sequence keeps the bytes behind it, and
// one of five is refused without storing the part that would fit.
TEST(TransferPackets, DataWritesTheWholeSequenceWhenItFits) {
  auto chunk = DisplayAssetsPacket::new_(view_of(Bytes(8, 0)));
  EXPECT_EQ(chunk.data(Bytes{1, 2, 3}), (Bytes{1, 2, 3}));
  EXPECT_EQ(chunk.into_vec(), (Bytes{0, 0, 0, 0, 1, 2, 3, 0}));
  EXPECT_EQ(chunk.data(Bytes{1, 2, 3, 4, 5}), std::nullopt);
  EXPECT_EQ(chunk.into_vec(), (Bytes{0, 0, 0, 0, 1, 2, 3, 0}));
}

// Both accessors work on the four bytes at offset 0, so a value set through either name is read
// through the other.
TEST(TransferPackets, TheTwoAddressNamesAreOneField) {
  auto image_chunk = DisplayAssetsPacket::new_(view_of(Bytes(4, 0)));
  image_chunk.addr(0x1234);
  EXPECT_EQ(image_chunk.address(), 0x1234u);
  image_chunk.address(52);
  EXPECT_EQ(image_chunk.addr(), 52u);

  auto menu_chunk = MenuAssetsPacket::new_(view_of(Bytes(4, 0)));
  menu_chunk.address(1012);
  EXPECT_EQ(menu_chunk.addr(), 1012u);
}

// The length is simply the number of bytes in the view, and zero for an empty image.
TEST(TransferPackets, ScriptImageLength) {
  EXPECT_EQ(ZuviScript::empty().len(), 0u);
  EXPECT_EQ(ZuviScript::new_(view_of(Bytes(300, 0))).len(), 300u);
}

}  // namespace
