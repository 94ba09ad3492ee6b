// The common operations of every full record of these families: the empty
// record, sharing the caller's buffer, copies, and replacing the view.
#include <gtest/gtest.h>

#include "records/record_test_util.hpp"
#include "zuvi/api/zuvi_device/structures/advanced_system_config.hpp"
#include "zuvi/api/zuvi_device/structures/ambient_led.hpp"
#include "zuvi/api/zuvi_device/structures/color_table.hpp"
#include "zuvi/api/zuvi_device/structures/display_assets.hpp"
#include "zuvi/api/zuvi_device/structures/display_data.hpp"
#include "zuvi/api/zuvi_device/structures/lcd_draw_data.hpp"
#include "zuvi/api/zuvi_device/structures/led_effect.hpp"
#include "zuvi/api/zuvi_device/structures/led_info.hpp"
#include "zuvi/api/zuvi_device/structures/optional_bytes.hpp"
#include "zuvi/api/zuvi_device/structures/rf_config.hpp"
#include "zuvi/api/zuvi_device/structures/transfer_packets.hpp"
#include "zuvi/api/zuvi_device/structures/zuvi_script.hpp"

namespace {

using namespace records_test;
using namespace zuvi::api::zuvi_device::structures;

// The fixture holds no state; it exists so that each test below is instantiated once per record
// type. A new full record type is covered by adding it to FullRecordTypes, provided it offers
// empty, new_, bytes, into_vec and deep_clone.
template <typename R>
class FullRecords : public testing::Test {};
using FullRecordTypes =
    testing::Types<OptionalBytes, RFConfig, AdvancedSystemConfig, ZuviScriptPacket, DisplayAssetsPacket,
                   MenuAssetsPacket, ScreenBuffer, ZuviScript, LEDInfo, LedEffect, AmbientLED, ColorTable,
                   DisplayData, DisplayAssets, LcdDrawData>;
TYPED_TEST_SUITE(FullRecords, FullRecordTypes);

// The byte access must come back as nullopt, and cloning a record without bytes must work too.
TYPED_TEST(FullRecords, EmptyHasNoBytes) {
  auto record = TypeParam::empty();
  EXPECT_TRUE(record.into_vec().empty());
  EXPECT_EQ(record.bytes().u8(0), std::nullopt);
  EXPECT_TRUE(record.deep_clone().into_vec().empty());
}

TYPED_TEST(FullRecords, SharesTheCallersBufferUntilCloned) {
  auto view = view_of(counting(40));
  auto record = TypeParam::new_(view);
  // The clone has to be taken before the write to byte 3, as it is expected to still hold the old
  // value.
  auto clone = record.deep_clone();

  view.u8(3, 0xEE);
  EXPECT_EQ(record.into_vec()[3], 0xEE) << "a record shares the buffer it was made over";
  EXPECT_EQ(clone.into_vec()[3], 3) << "a clone shares nothing";
  // The other direction: writing through the clone must not reach the record.
  clone.bytes().u8(5, 0xDD);
  EXPECT_EQ(record.into_vec()[5], 5);

  // Passing a view makes the record use that buffer from then on, including its length, so 40
  // bytes become 3.
  record.bytes(view_of({9, 8, 7}));
  EXPECT_EQ(record.into_vec(), (Bytes{9, 8, 7}));
}

}  // namespace
