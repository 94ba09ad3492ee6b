// The RF settings page's rules without a window: rows per record and
// developer mode, mode names, the address text, what follows a written
// address or channel, and which devices pair.
#include <gtest/gtest.h>

#include <memory>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/rf_options/rf_options_model.hpp"

namespace {

using namespace rf_options;
using zuvi::api::zuvi_device::byte_converter::RwBytes;

// An RF record as the device lays it out: address, then (value, companion)
// pairs of mode, channel, gap, time-out, sleep time and LED time-out.
struct Fields {
  // The defaults describe a device on 2.4 GHz with every row available; each test changes just the
  // fields its case is about, so a new default shifts the expectations of many cases.
  std::uint32_t address = 0x1A2B3C4D;
  std::uint8_t mode = 1, modeRange = 1;
  std::uint8_t channel = 40, channelRange = 80;
  std::uint8_t gap = 2, gapRange = 10;
  std::uint8_t timeOut = 30, timeOutRange = 60;
  std::uint8_t sleep = 10, sleepRange = 120;
  std::uint8_t led = 5, ledRange = 60;
};

// Lays the fields out in wire order, the address lowest byte first: 0x1A2B3C4D becomes 4D 3C 2B
// 1A. The resize then cuts the record to `length`, so 13 bytes end with the sleep value and lack
// its companion; a length above 16 would add zero bytes.
RFConfig record(const Fields& f, std::size_t length = 16) {
  std::vector<std::uint8_t> bytes{std::uint8_t(f.address), std::uint8_t(f.address >> 8), std::uint8_t(f.address >> 16),
                                  std::uint8_t(f.address >> 24), f.mode, f.modeRange, f.channel, f.channelRange,
                                  f.gap, f.gapRange, f.timeOut, f.timeOutRange, f.sleep, f.sleepRange, f.led,
                                  f.ledRange};
  bytes.resize(length);
  return RFConfig::new_(RwBytes::new_(std::move(bytes)));
}

class RfOptionsModel : public ::testing::Test {
 protected:
  // Members are constructed in order of declaration, so the English scope has to stand before the
  // texts that are fetched under it.
  L10nScope scope{QStringList{QStringLiteral("en")}};
  AppL10n texts = AppL10n::of();
};

// The cases pin which condition hides which row. The mode row needs a mode range above 0, and the
// address and channel rows need mode 1 as well. Gap, time-out and channel show in developer mode
// only, and a numeric row goes when its range is 0 or absent. In the address row's place a user
// gets the pair button, a developer the address field.
TEST_F(RfOptionsModel, RowsFollowModeDeveloperModeAndRanges) {
  using R = RfRow;
  struct Case {
    const char* what;
    Fields fields;
    std::size_t length;
    bool devMode;
    // Compared as a whole vector, so the order of the rows counts as well as their presence.
    std::vector<RfRow> rows;
  };
  Fields ble;
  ble.mode = 0;
  Fields noChoice;
  noChoice.modeRange = 0;
  Fields noRanges;
  // The mode range stays 1 here, which is why the mode row and the address or pair row outlast the
  // other ranges.
  noRanges.channelRange = noRanges.gapRange = noRanges.timeOutRange = noRanges.sleepRange = noRanges.ledRange = 0;
  Fields threeModes;
  // A mode range is the highest mode, not a count: 2 offers modes 0, 1 and 2.
  threeModes.mode = 2;
  threeModes.modeRange = 2;
  const Case cases[] = {
      {"2.4 GHz, user", {}, 16, false, {R::mode, R::pairButton, R::sleepTime, R::ledTimeOut}},
      {"2.4 GHz, developer", {}, 16, true,
       {R::mode, R::addressField, R::channel, R::gap, R::timeOut, R::sleepTime, R::ledTimeOut}},
      {"BLE, user", ble, 16, false, {R::mode, R::sleepTime, R::ledTimeOut}},
      {"BLE, developer", ble, 16, true, {R::mode, R::gap, R::timeOut, R::sleepTime, R::ledTimeOut}},
      {"no mode choice", noChoice, 16, true, {R::gap, R::timeOut, R::sleepTime, R::ledTimeOut}},
      {"mode 2 of 3", threeModes, 16, true, {R::mode, R::gap, R::timeOut, R::sleepTime, R::ledTimeOut}},
      {"every range 0", noRanges, 16, true, {R::mode, R::addressField}},
      {"every range 0, user", noRanges, 16, false, {R::mode, R::pairButton}},
      // Too short for the sleep and LED companions: absent fields hide rows.
      {"13 bytes", {}, 13, true, {R::mode, R::addressField, R::channel, R::gap, R::timeOut}},
      {"5 bytes (no mode range)", {}, 5, true, {}},
      {"empty", {}, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rowsFor(record(c.fields, c.length), c.devMode), c.rows);
  }
}

// Modes 0 and 1 have names, and the higher numbers tried here show as "Unknown" with the number.
// modeChoices takes the highest mode and counts it in, so 2 gives three entries and 0 still gives
// one.
TEST_F(RfOptionsModel, ModeNamesAndChoices) {
  EXPECT_EQ(modeName(0, texts), "BLE & Auto");
  EXPECT_EQ(modeName(1, texts), "2.4GHz");
  EXPECT_EQ(modeName(7, texts), "Unknown 7");
  const auto choices = modeChoices(2, texts);
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[2], (std::pair<int, QString>{2, "Unknown 2"}));
  EXPECT_EQ(modeChoices(0, texts).size(), 1u);
}

// Empty text and a bare "0x" both mean address 0, while nullopt stands for refused text. Signs,
// spaces, a capital X and values above 0xFFFFFFFF are refused, not trimmed or wrapped. Formatting
// uses capital digits without leading zeros, so "0x00C0FFEE" comes back as "0xC0FFEE".
TEST_F(RfOptionsModel, AddressTextParsesAndFormats) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> address;
  };
  const Case cases[] = {
      {"", 0},
      {"0x", 0},
      {"0x1F", 31},
      {"0x1f", 31},
      {"0x00C0FFEE", 0xC0FFEE},
      {"0xFFFFFFFF", 0xFFFFFFFFu},
      {"0x100000000", std::nullopt},  // beyond 32 bits
      {"31", 31},
      {"0", 0},
      {"4294967295", 4294967295u},
      {"4294967296", std::nullopt},
      {"12z", std::nullopt},
      {"0x1G", std::nullopt},
      {"1F", std::nullopt},  // hexadecimal only after the prefix
      {"0X1F", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"x", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseAddress(QString::fromLatin1(c.text)), c.address);
  }
  EXPECT_EQ(formatAddress(0x1A2B3C4D), "0x1A2B3C4D");
  EXPECT_EQ(formatAddress(0xC0FFEE), "0xC0FFEE");
  EXPECT_EQ(formatAddress(0), "0x0");
  EXPECT_EQ(formatAddress(0xFFFFFFFFu), "0xFFFFFFFF");
}

// The arguments are the new text, the text before it and the current address; the result pairs the
// text to show with the address to apply, nullopt if the edit is refused. With no new text the
// current address is formatted. A refused "12z" falls back to "12", or to "0" when there is no
// earlier text, even though the address is 12.
TEST_F(RfOptionsModel, AddressFieldKeepsThePreviousTextOfARefusedEdit) {
  using Edit = std::pair<QString, std::optional<std::uint32_t>>;
  EXPECT_EQ(addressEdit(std::nullopt, std::nullopt, 0xABCDEF01), (Edit{"0xABCDEF01", 0xABCDEF01}));
  EXPECT_EQ(addressEdit(QString("0x1F"), QString("0x1"), 1), (Edit{"0x1F", 31}));
  EXPECT_EQ(addressEdit(QString("12z"), QString("12"), 12), (Edit{"12", std::nullopt}));
  EXPECT_EQ(addressEdit(QString("12z"), std::nullopt, 12), (Edit{"0", std::nullopt}));
  EXPECT_EQ(addressEdit(QString(""), QString("7"), 7), (Edit{"", 0}));
}

// The limit lies between 4096 and 4097: up to 4096 an address is saved and a channel needs nothing
// more, above it both ask for a reboot. 0x0868 is 2152 and 0x1868 is 6248, one on each side.
TEST_F(RfOptionsModel, WhatFollowsAWrittenAddressOrChannel) {
  struct Case {
    std::optional<int> modelCode;
    AfterWrite address;
    AfterWrite channel;
  };
  const Case cases[] = {
      {0x0868, AfterWrite::save, AfterWrite::nothing},
      {4096, AfterWrite::save, AfterWrite::nothing},
      {4097, AfterWrite::askReboot, AfterWrite::askReboot},
      {0x1868, AfterWrite::askReboot, AfterWrite::askReboot},
      // Unknown kind: the address is stored, no restart is asked for.
      {std::nullopt, AfterWrite::save, AfterWrite::nothing},
  };
  for (const Case& c : cases) {
    // The -1 only labels the missing model code in a failure's trace; the calls below still get
    // the empty optional.
    SCOPED_TRACE(c.modelCode.value_or(-1));
    EXPECT_EQ(afterAddressWrite(c.modelCode), c.address);
    EXPECT_EQ(afterChannelWrite(c.modelCode), c.channel);
  }
}

// Being paired is decided before the model code is looked at, so a matching record counts as
// paired even without a code. It takes the same address and channel, mode 1 and a mode range above
// 0; if one of these differs, a compatible device is offered for pairing instead.
TEST_F(RfOptionsModel, PairOutcomes) {
  const RFConfig mine = record({});
  Fields pairedFields;  // same address and channel, on 2.4 GHz
  Fields otherAddress;
  otherAddress.address = 0x00C0FFEE;
  Fields otherChannel;
  otherChannel.channel = 12;
  Fields bleSame;  // same address and channel, but not on 2.4 GHz
  bleSame.mode = 0;
  Fields noChoiceSame;
  noChoiceSame.modeRange = 0;

  struct Case {
    const char* what;
    // Filled in order with whether the device gave a protocol report, its model code and its RF
    // record, the last two empty when they could not be read.
    PairQuery query;
    PairOutcome outcome;
  };
  const Case cases[] = {
      {"no protocol report", {false, std::nullopt, std::nullopt}, PairOutcome::unreadable},
      {"no model code", {true, std::nullopt, record(otherAddress)}, PairOutcome::unreadable},
      {"compatible", {true, 0x1123, record(otherAddress)}, PairOutcome::pairable},
      {"compatible, no RF record", {true, 0x1123, std::nullopt}, PairOutcome::pairable},
      {"other family", {true, 0x2123, record(otherAddress)}, PairOutcome::notCompatible},
      {"same model", {true, 0x0123, record(otherAddress)}, PairOutcome::notCompatible},
      {"paired", {true, 0x1123, record(pairedFields)}, PairOutcome::paired},
      {"paired without model code", {true, std::nullopt, record(pairedFields)}, PairOutcome::paired},
      {"other channel", {true, 0x1123, record(otherChannel)}, PairOutcome::pairable},
      {"same link, BLE", {true, 0x1123, record(bleSame)}, PairOutcome::pairable},
      {"same link, no mode choice", {true, 0x1123, record(noChoiceSame)}, PairOutcome::pairable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pairOutcome(c.query, mine, 0x0123), c.outcome);
  }
  // The codes that pair here differ in bit 0x1000 alone, in either order: 0x0868 and 0x1868 do.
  // Equal codes do not, nor do codes that differ in 0x2000, with or without 0x1000.
  EXPECT_TRUE(canPair(0x0868, 0x1868));
  EXPECT_TRUE(canPair(0x1868, 0x0868));
  EXPECT_FALSE(canPair(0x0868, 0x2868));
  EXPECT_FALSE(canPair(0x0868, 0x0868));
  EXPECT_FALSE(canPair(0x0868, 0x3868));
}

// An empty name counts as a missing one, so a row never shows a blank label.
TEST_F(RfOptionsModel, OtherDeviceNameFallsBackToUnknownDevice) {
  EXPECT_EQ(otherDeviceName(std::string("Zuvi Link 68"), texts), "Zuvi Link 68");
  EXPECT_EQ(otherDeviceName(std::nullopt, texts), "Unknown Device");
  EXPECT_EQ(otherDeviceName(std::string(), texts), "Unknown Device");
}

}  // namespace
