// Every plain field of the option, RF, transfer, lighting and display
// records: its offset, width and byte order, and its reach.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

#include "records/record_test_util.hpp"
#include "zuvi/api/zuvi_device/structures/advanced_system_config.hpp"
#include "zuvi/api/zuvi_device/structures/ambient_led.hpp"
#include "zuvi/api/zuvi_device/structures/color_table.hpp"
#include "zuvi/api/zuvi_device/structures/display_data.hpp"
#include "zuvi/api/zuvi_device/structures/lcd_draw_data.hpp"
#include "zuvi/api/zuvi_device/structures/lcd_info.hpp"
#include "zuvi/api/zuvi_device/structures/led_effect.hpp"
#include "zuvi/api/zuvi_device/structures/led_info.hpp"
#include "zuvi/api/zuvi_device/structures/optional_bytes.hpp"
#include "zuvi/api/zuvi_device/structures/rf_config.hpp"
#include "zuvi/api/zuvi_device/structures/transfer_packets.hpp"

namespace {

using namespace records_test;
using namespace zuvi::api::zuvi_device::structures;

// One field accessor, with values passed as their raw bits.
struct FieldCase {
  // Shown through SCOPED_TRACE, so a failure inside the loops below names the accessor it came
  // from.
  std::string name;
  std::size_t offset;
  std::size_t width;
  // Called with no value it reads, called with bits it writes. Either way the result is the
  // accessor's own answer widened to 64 bits, or nullopt when the accessor returned nothing.
  std::function<std::optional<std::uint64_t>(const RwBytes&, std::optional<std::uint64_t>)> access;
};

// R and T are both deduced from the accessor's member pointer type, so a table row gives only the
// offset. The width is sizeof(T): if an accessor changes from a one-byte to a two-byte type, the
// expected bytes of its row grow with it.
template <typename R, typename T>
FieldCase field(std::string name, std::size_t offset, std::optional<T> (R::*accessor)(std::optional<T>) const) {
  using Bits = std::make_unsigned_t<T>;
  return {std::move(name), offset, sizeof(T),
          [accessor](const RwBytes& view, std::optional<std::uint64_t> bits) -> std::optional<std::uint64_t> {
            // Stays empty for a read, because the accessors take an empty optional to mean "leave
            // the bytes alone and report them".
            std::optional<T> value;
            // The value is cut to the field's width as unsigned first and only then turned into T,
            // so the bit pattern survives for signed fields: 0xF1E2 becomes -3614 in a signed
            // 16-bit T.
            if (bits) value = static_cast<T>(static_cast<Bits>(*bits));
            // The record is a temporary made over the caller's view. A write through it lands in
            // the shared buffer, which is why the tests can look at the view afterwards.
            auto result = (R(view).*accessor)(value);
            if (!result) return std::nullopt;
            // Going back through the unsigned type prevents sign extension: -3614 returns as
            // 0xF1E2, where a direct conversion to 64 bits would give 0xFFFFFFFFFFFFF1E2 and fail
            // the comparison.
            return static_cast<Bits>(*result);
          }};
}
// The stringized parts join with the literal between them, so FIELD(RFConfig, rf_ch, 6) is traced
// as "RFConfig::rf_ch".
#define FIELD(Record, name, offset) field(#Record "::" #name, offset, &Record::name)

// The offsets are written out by hand so that they check the records independently. Rows may
// overlap, as addr and address or character_code and color_table_count do, because each row runs
// on a view of its own. Offset plus width has to stay within the 48 bytes the first test provides;
// the highest offset at present is 37.
const FieldCase kFields[] = {
    FIELD(OptionalBytes, display_width, 0),
    FIELD(OptionalBytes, display_height, 2),
    FIELD(OptionalBytes, dev_feature_selection_0, 4),
    FIELD(OptionalBytes, dev_feature_selection_0_selectable, 5),
    FIELD(OptionalBytes, enc_channel, 6),
    FIELD(OptionalBytes, enc_channel_selectable, 7),
    FIELD(OptionalBytes, key_release_delay, 8),
    FIELD(OptionalBytes, key_release_delay_range, 9),
    FIELD(OptionalBytes, lcd_timeout, 10),
    FIELD(OptionalBytes, lcd_timeout_range, 11),
    FIELD(OptionalBytes, hid_feature_selection_0, 12),
    FIELD(OptionalBytes, hid_feature_selection_0_selectable, 13),
    FIELD(OptionalBytes, hid_feature_selection_1, 14),
    FIELD(OptionalBytes, hid_feature_selection_1_selectable, 15),
    FIELD(OptionalBytes, keyboard_layout, 16),
    FIELD(OptionalBytes, keyboard_layout_select_range, 17),
    FIELD(OptionalBytes, keyboard_language, 18),
    FIELD(OptionalBytes, keyboard_language_select_range, 19),
    FIELD(OptionalBytes, dev_feature_selection_1, 20),
    FIELD(OptionalBytes, dev_feature_selection_1_selectable, 21),
    FIELD(OptionalBytes, usb_speed, 22),
    FIELD(OptionalBytes, usb_speed_select_range, 23),
    FIELD(OptionalBytes, key_press_delay, 24),
    FIELD(OptionalBytes, key_press_delay_range, 26),
    FIELD(OptionalBytes, display_width_negative, 28),
    FIELD(OptionalBytes, display_height_negative, 30),
    FIELD(OptionalBytes, hk_multisampling, 32),
    FIELD(OptionalBytes, hk_multisampling_select_range, 33),
    FIELD(OptionalBytes, led_dimming_time, 34),
    FIELD(OptionalBytes, led_dimming_time_range, 35),
    FIELD(OptionalBytes, led_turn_off_time, 36),
    FIELD(OptionalBytes, led_turn_off_time_range, 37),

    FIELD(RFConfig, rf_addr, 0),
    FIELD(RFConfig, rf_mode, 4),
    FIELD(RFConfig, rf_mode_select_range, 5),
    FIELD(RFConfig, rf_ch, 6),
    FIELD(RFConfig, rf_ch_range, 7),
    FIELD(RFConfig, rf_gap, 8),
    FIELD(RFConfig, rf_gap_range, 9),
    FIELD(RFConfig, rf_time_out, 10),
    FIELD(RFConfig, rf_time_out_range, 11),
    FIELD(RFConfig, rf_sleep_time, 12),
    FIELD(RFConfig, rf_sleep_time_range, 13),
    FIELD(RFConfig, rf_led_time, 14),
    FIELD(RFConfig, rf_led_time_range, 15),

    FIELD(AdvancedSystemConfig, data, 0),
    FIELD(AdvancedSystemConfig, sub_cmd, 2),
    FIELD(AdvancedSystemConfig, sub_cmd_inv, 3),

    FIELD(ZuviScriptPacket, address, 0),
    FIELD(DisplayAssetsPacket, addr, 0),
    FIELD(DisplayAssetsPacket, address, 0),
    FIELD(MenuAssetsPacket, addr, 0),
    FIELD(MenuAssetsPacket, address, 0),
    FIELD(ScreenBuffer, addr, 0),

    FIELD(LEDInfo, valid, 0),
    FIELD(LEDInfo, led_class, 1),
    FIELD(LEDInfo, reserve0, 2),
    FIELD(LEDInfo, led_site_x, 4),
    FIELD(LEDInfo, led_site_y, 6),
    FIELD(LEDInfo, led_width, 8),
    FIELD(LEDInfo, led_height, 10),
    FIELD(LEDInfo, fillet_angle, 12),
    FIELD(LEDInfo, reserve1, 14),
    FIELD(LedData, event, 1),
    FIELD(LedData, lighting_time, 2),
    FIELD(LedData, dark_time, 3),
    FIELD(LedData, r, 4),
    FIELD(LedData, g, 5),
    FIELD(LedData, b, 6),
    FIELD(LedData, color_table_number, 7),
    FIELD(LedEffect, r, 0),
    FIELD(LedEffect, g, 1),
    FIELD(LedEffect, b, 2),
    FIELD(LedEffect, sw, 3),
    FIELD(LedEffect, mode, 4),
    FIELD(LedEffect, sub_mode, 5),
    FIELD(LedEffect, speed, 6),
    FIELD(LedEffect, brightness, 7),
    FIELD(AmbientLED, brightness, 0),
    FIELD(AmbientLED, speed, 1),
    FIELD(AmbientLED, led_count, 2),
    FIELD(AmbientLED, reserve, 3),
    FIELD(AmbientLED, mode, 4),
    FIELD(AmbientLED, r, 5),
    FIELD(AmbientLED, g, 6),
    FIELD(AmbientLED, b, 7),
    FIELD(AmbientLED, sub_mode, 8),
    FIELD(AmbientLED, r1, 9),
    FIELD(AmbientLED, g1, 10),
    FIELD(AmbientLED, b1, 11),
    FIELD(AmbientLED, res1, 12),
    FIELD(AmbientLED, r2, 13),
    FIELD(AmbientLED, g2, 14),
    FIELD(AmbientLED, b2, 15),
    FIELD(AmbientLED, res2, 16),
    FIELD(ColorTable, number_of_colors, 0),
    FIELD(ColorTable, reserve0, 1),
    FIELD(ZuviColorData, r, 0),
    FIELD(ZuviColorData, g, 1),
    FIELD(ZuviColorData, b, 2),

    FIELD(DisplayData, data_type, 0),
    FIELD(DisplayData, frame_number, 1),
    FIELD(DisplayData, character_code, 2),
    FIELD(DisplayData, color_table_count, 2),
    FIELD(DisplayData, width, 4),
    FIELD(DisplayData, height, 6),
    FIELD(DisplayData, data_len, 8),
    FIELD(LcdDrawData, type_, 0),
    FIELD(LcdDrawData, key_num, 1),
    FIELD(LcdDrawData, key_event, 2),
    FIELD(LcdDrawData, fn_mask, 3),
    FIELD(LcdDrawData, site_x, 8),
    FIELD(LcdDrawData, site_y, 10),
    FIELD(LcdDrawData, color, 12),
    FIELD(LcdDrawData, bg_color, 14),
    FIELD(LcdDrawData, reserve, 16),
    FIELD(LCDPic, num, 0),
    FIELD(LCDFill, width, 0),
    FIELD(LCDFill, height, 2),
    FIELD(LCDFont, size, 0),
    FIELD(LCDFont, mixed_mode, 1),
    FIELD(LCDFont, dig, 2),
    FIELD(LCDWidget, num, 0),
    FIELD(LCDWidget, mixed_mode, 1),
};

// Assembles the expected value without going through the code under test. The caller must keep
// offset + width within bytes, since the indexing is unchecked.
std::uint64_t little_endian(const Bytes& bytes, std::size_t offset, std::size_t width) {
  std::uint64_t value = 0;
  // Walks from the last byte to the first, so the byte at offset ends up lowest: bytes 0x34, 0x12
  // give 0x1234. The condition tests i before decrementing it, so the unsigned counter covers
  // width - 1 down to 0 without wrapping inside the body.
  for (std::size_t i = width; i-- > 0;) value = value << 8 | bytes[offset + i];
  return value;
}

// Reads each field, writes it, then compares the complete buffer, so a wrong offset, a swapped
// byte order and a write that spills into a neighbour all show up.
TEST(FieldLayout, EveryFieldReadsAndWritesItsOwnBytesLittleEndian) {
  const Bytes original = counting(48, 0x80);  // every byte tells its offset
  for (const auto& c : kFields) {
    SCOPED_TRACE(c.name);
    auto view = view_of(original);
    // This read has to come before the write below, as it is compared with the untouched bytes.
    EXPECT_EQ(c.access(view, std::nullopt), little_endian(original, c.offset, c.width));

    // Bytes unlike any of the original ones, with the top bit set (negative
    // for a signed field).
    const std::uint64_t value = 0xF1E2D3C4B5A69788ull >> (64 - 8 * c.width);
    // The shift above keeps the top bytes of the constant: a one-byte field gets 0xF1, a two-byte
    // field 0xF1E2 and a four-byte field 0xF1E2D3C4. The accessor must report exactly what it was
    // given.
    EXPECT_EQ(c.access(view, value), value);
    Bytes expected = original;
    // Lowest byte first: for 0xF1E2 the byte at the offset becomes 0xE2 and the next one 0xF1.
    // Everything else in expected keeps its original content.
    for (std::size_t i = 0; i < c.width; ++i) expected[c.offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    EXPECT_EQ(view.into_vec(), expected);
  }
}

TEST(FieldLayout, AFieldCutOffByTheEndIsAbsentAndUnwritten) {
  for (const auto& c : kFields) {
    SCOPED_TRACE(c.name);
    // One byte fewer than the field needs. A one-byte field at offset 0 gets an empty buffer,
    // while a four-byte field at offset 0 still has three of its bytes, which is the case where a
    // partial write could happen.
    const Bytes original(c.offset + c.width - 1, 0x5A);
    auto view = view_of(original);
    EXPECT_EQ(c.access(view, std::nullopt), std::nullopt);
    // A plain field's setter answers nullopt when nothing was stored, so a caller can tell a
    // refused write from a successful one.
    EXPECT_EQ(c.access(view, 0x11), std::nullopt);
    // Had the low byte been stored before the range was checked, 0x11 would stand here in place of
    // 0x5A.
    EXPECT_EQ(view.into_vec(), original);
  }
}

}  // namespace
