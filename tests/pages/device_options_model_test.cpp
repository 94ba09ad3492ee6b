// The device options page's rules without a window: which rows a record
// offers (edge cases of short records and zero companions), the choice
// lists with their "Unknown" names, the feature masks, the PC screen area from
// the desktop's bounds, and the texts and marks of the firmware header.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "pages/device_options/device_options_model.hpp"

namespace {

using namespace device_options;
using zuvi::api::zuvi_device::byte_converter::Bytes;
using zuvi::api::zuvi_device::byte_converter::RwBytes;

// Long enough for each field set below, the multisampling range included. Records are filled at
// this length first and cut afterwards.
constexpr std::size_t kFullRecord = 38;

// A record of `length` bytes that offers every option: each companion
// allows something, every value 0.
OptionalBytes offeringAll(std::size_t length = kFullRecord) {
  // The handle is const, yet the setters change the bytes behind it. That is why the cases further
  // down can take a const OptionalBytes& and still edit the record.
  const OptionalBytes r = OptionalBytes::new_(RwBytes::new_(Bytes(kFullRecord, 0)));
  r.keyboard_language_select_range(3);
  r.lcd_timeout_range(60);
  r.usb_speed_select_range(3);
  r.dev_feature_selection_0_selectable(0x1B);
  r.dev_feature_selection_1_selectable(0x01);
  // 0x6F contains 0x08, the absolute mouse bit, on which the PC screen row depends. Without it a
  // full record would not offer all ten rows.
  r.hid_feature_selection_0_selectable(0x6F);
  r.key_release_delay_range(30);
  r.keyboard_layout_select_range(4);
  r.hk_multisampling_select_range(3);
  Bytes bytes = r.into_vec();
  // Cut last, so that a short record differs from the full one only by its missing tail.
  bytes.resize(length);
  return OptionalBytes::new_(RwBytes::new_(std::move(bytes)));
}

QStringList names(const std::vector<Choice>& options) {
  QStringList out;
  for (const auto& [value, name] : options) out << name;
  return out;
}

TEST(DeviceOptionsRows, AFullRecordOffersEveryRowInOrder) {
  EXPECT_EQ(shownRows(offeringAll()),
            (std::vector<OptionRow>{OptionRow::keyboardLanguage, OptionRow::pcScreenRect, OptionRow::screenTimeout,
                                    OptionRow::usbSpeed, OptionRow::devFeature0, OptionRow::devFeature1,
                                    OptionRow::hidFeature0, OptionRow::releaseDelay, OptionRow::keyboardLayout,
                                    OptionRow::multisampling}));
}

TEST(DeviceOptionsRows, EdgeCasesOfCompanionsAndShortRecords) {
  struct Case {
    const char* what;
    std::function<void(const OptionalBytes&)> change;
    std::size_t length;
    OptionRow row;
    bool shown;
  };
  // For the cases that the length alone decides.
  const auto none = [](const OptionalBytes&) {};
  // A zero companion does not mean the same for each row: language and USB speed keep value 0 as
  // their one choice, while layout, timeout, release delay and multisampling vanish. The lengths
  // sit on the border: 23 bytes end at index 22, the speed itself, and the 24th brings in its
  // range at index 23. In the same way 13 bytes stop just before the HID mask and 33 just before
  // the multisampling range.
  const Case cases[] = {
      {"layout select range 0", [](auto& r) { r.keyboard_layout_select_range(0); }, kFullRecord,
       OptionRow::keyboardLayout, false},
      {"language select range 0 keeps one choice", [](auto& r) { r.keyboard_language_select_range(0); },
       kFullRecord, OptionRow::keyboardLanguage, true},
      {"USB speed select range 0 keeps one choice", [](auto& r) { r.usb_speed_select_range(0); }, kFullRecord,
       OptionRow::usbSpeed, true},
      {"too short for the USB speed range", none, 23, OptionRow::usbSpeed, false},
      {"long enough for the USB speed range", none, 24, OptionRow::usbSpeed, true},
      {"HID mask without the absolute mouse", [](auto& r) { r.hid_feature_selection_0_selectable(0x67); },
       kFullRecord, OptionRow::pcScreenRect, false},
      {"HID mask with the absolute mouse only", [](auto& r) { r.hid_feature_selection_0_selectable(0x08); },
       kFullRecord, OptionRow::pcScreenRect, true},
      {"too short for the HID mask: no PC screen area", none, 13, OptionRow::pcScreenRect, false},
      {"screen timeout range 0", [](auto& r) { r.lcd_timeout_range(0); }, kFullRecord, OptionRow::screenTimeout,
       false},
      {"device feature mask 0", [](auto& r) { r.dev_feature_selection_1_selectable(0); }, kFullRecord,
       OptionRow::devFeature1, false},
      {"release delay range 0", [](auto& r) { r.key_release_delay_range(0); }, kFullRecord,
       OptionRow::releaseDelay, false},
      {"multisampling range 0", [](auto& r) { r.hk_multisampling_select_range(0); }, kFullRecord,
       OptionRow::multisampling, false},
      {"too short for multisampling", none, 33, OptionRow::multisampling, false},
      {"an empty record", none, 0, OptionRow::keyboardLanguage, false},
  };
  for (const Case& c : cases) {
    // A fresh record for each case, edited at full length and cut only then, so the edit never
    // meets a field that is already gone.
    const OptionalBytes full = offeringAll();
    c.change(full);
    Bytes bytes = full.into_vec();
    bytes.resize(c.length);
    EXPECT_EQ(rowShown(c.row, OptionalBytes::new_(RwBytes::new_(bytes))), c.shown) << c.what;
  }
}

TEST(DeviceOptionsChoices, SingleChoicesAreNamedUpToTheirRangeUnknownsInDecimal) {
  // The range is the highest value, not a count: 3 gives the four values 0 to 3, listed by value
  // and not by rate.
  EXPECT_EQ(names(singleChoices(DeviceOptionArgs::usbSpeed(), 3)),
            (QStringList{"1000hz", "8000hz", "4000hz", "2000hz"}));
  EXPECT_EQ(names(singleChoices(DeviceOptionArgs::language(), 0)), QStringList{QString::fromUtf8("中文")});
  // The table names five layouts, 0 to 4; a range of 6 adds 5 and 6, which take their number as
  // name.
  EXPECT_EQ(names(singleChoices(DeviceOptionArgs::keyboardLayout(), 6)),
            (QStringList{"ANSI", "AZERTY", "ISO", "JIS", "Linux/MAC", "Unknown 5", "Unknown 6"}));
  // A two-digit value shows that the number is decimal; in hex it would read b.
  EXPECT_EQ(names(singleChoices(DeviceOptionArgs::usbSpeed(), 11)).back(), "Unknown 11");
  const auto values = singleChoices(DeviceOptionArgs::language(), 2);
  EXPECT_EQ(values.back().first, 2);
}

TEST(DeviceOptionsChoices, MaskChoicesOfferTheMaskBitsUnknownsInHex) {
  // 0x1F is 1 + 2 + 4 + 8 + 16. The table has no name for 16, so its name shows hex 10 while the
  // value stays 16.
  const auto hid = maskChoices(DeviceOptionArgs::hidFeature0(), 0x1F);
  EXPECT_EQ(names(hid), (QStringList{"Mouse", "Media", "Gamepad(only keys)", "Absolute Mouse", "Unknown 10"}));
  EXPECT_EQ(hid.back().first, 16);
  // 0xC4 is 0x80 + 0x40 + 0x04; the bits come out lowest first.
  EXPECT_EQ(names(maskChoices(DeviceOptionArgs::devFeature0(), 0xC4)),
            (QStringList{"Unknown 4", "Unknown 40", "Unknown 80"}));
  EXPECT_TRUE(maskChoices(DeviceOptionArgs::devFeature1(), 0).empty());
}

TEST(DeviceOptionsChoices, ChosenBitsAreTheOfferedOnesAndTheirOrIsTheValue) {
  // Bit 7 is set in the value but not offered: it is not listed as chosen,
  // so the next change clears it.
  EXPECT_EQ(chosenBits(0x85, 0x0F), (std::vector<int>{1, 4}));
  // 0x85 is 0x80 + 0x04 + 0x01. Under the mask 0x0F only 1 and 4 remain, and joining them gives
  // 0x05, not the 0x85 they came from.
  EXPECT_EQ(orOfChoices({1, 4}), 0x05);
  EXPECT_EQ(orOfChoices({}), 0);
  EXPECT_EQ(orOfChoices({64, 1, 8}), 0x49);
}

TEST(DeviceOptionsScreenArea, TheDesktopBoundsBecomeTheFourExtents) {
  struct Case {
    const char* what;
    zuvi::api::utility::ScreensRect bounds;  // left, right, top, bottom
    // Top comes second here but third in the bounds above, so a case's last four numbers do not
    // line up with its braces.
    std::uint16_t left, top, right, bottom;
  };
  // Left and top are kept as distances to the negative side of the origin, so -1280 becomes 1280
  // and a desktop that starts at 0 gives 0. Values past 16 bits stop at the limit instead of
  // wrapping: 70000 becomes 65535, not 4464.
  const Case cases[] = {
      {"one 1920 x 1080 screen at the origin", {0, 1920, 0, 1080}, 0, 0, 1920, 1080},
      {"a 1280 wide screen left of it", {-1280, 1920, 0, 1080}, 1280, 0, 1920, 1080},
      {"a screen above", {0, 1920, -1024, 1080}, 0, 1024, 1920, 1080},
      {"beyond 16 bits", {-70000, 70000, 0, 1}, 65535, 0, 65535, 1},
  };
  for (const Case& c : cases) {
    const OptionalBytes r = offeringAll();
    fillScreenArea(r, c.bounds);
    EXPECT_EQ(r.display_width_negative(), c.left) << c.what;
    EXPECT_EQ(r.display_height_negative(), c.top) << c.what;
    EXPECT_EQ(r.display_width(), c.right) << c.what;
    EXPECT_EQ(r.display_height(), c.bottom) << c.what;
  }
}

DeviceInfo deviceInfo(std::uint16_t modelCode, std::uint16_t version) {
  const DeviceInfo info = DeviceInfo::new_(RwBytes::new_(Bytes(12, 0)));
  info.model_code(modelCode);
  info.ver(version);
  return info;
}

TEST(DeviceOptionsFirmware, VersionTextsMarksAndUpgradeButtons) {
  // The stable version is above the device's although the lookup still runs, so the checks below
  // prove that the flag wins over the value.
  const FirmwareVersions underWay{true, 0x1045, 0x1047};
  const FirmwareVersions found{false, 0x1043, std::nullopt};
  const auto device = std::optional<DeviceInfo>(deviceInfo(0x0868, 0x1043));  // 2.1.3

  EXPECT_EQ(firmwareVersionText(underWay, underWay.stable, "Loading..."), "Loading...");
  EXPECT_EQ(firmwareVersionText(found, found.stable, "Loading..."), "2.1.3");
  EXPECT_EQ(firmwareVersionText(found, found.nightly, "Loading..."), "N/A");

  EXPECT_FALSE(hasNewFirmware(underWay, underWay.stable, device)) << "not while the lookup runs";
  EXPECT_FALSE(hasNewFirmware(found, found.stable, device)) << "the same version is not new";
  EXPECT_TRUE(hasNewFirmware(found, std::uint16_t{0x1044}, device));
  EXPECT_FALSE(hasNewFirmware(found, std::nullopt, device));
  EXPECT_TRUE(hasNewFirmware(found, std::uint16_t{1}, std::nullopt)) << "an unknown device version counts as 0";

}

TEST(DeviceOptionsFirmware, TheLookupTakesTheDevicesOwnIdsBeforeTheFallbacks) {
  EXPECT_EQ(lookupModelCode(deviceInfo(0x0868, 1), 0x0401), 0x0868);
  // One byte cannot hold the 16-bit model code, so the fallback is taken just as it is without any
  // device information.
  const DeviceInfo tooShort = DeviceInfo::new_(RwBytes::new_(Bytes(1, 0)));
  EXPECT_EQ(lookupModelCode(tooShort, 0x0401), 0x0401) << "the device card's model code";
  EXPECT_EQ(lookupModelCode(std::nullopt, 0), 0);

  EXPECT_EQ(lookupProductId(0x0999, 0x0101), 0x0999);
  EXPECT_EQ(lookupProductId(std::nullopt, 0x0101), 0x0101);
  EXPECT_EQ(lookupProductId(std::nullopt, std::nullopt), 0);
}

}  // namespace
