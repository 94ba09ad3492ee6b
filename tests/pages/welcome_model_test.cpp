// What a device card shows and offers, from its connection information and
// option record, without a window.
#include <gtest/gtest.h>

#include <memory>

#include "l10n/app_localizations.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/welcome/device_card_model.hpp"
#include "services/firmware/firmware_version.hpp"

namespace {

using namespace device_card;
using zuvi::api::zuvi_device::byte_converter::RwBytes;
using zuvi::api::zuvi_device::structures::DeviceInfo;
using Info = std::optional<DeviceConnectionInfo>;

// Lays out twelve fixed bytes with the model code in the first two, low byte first, and the
// battery at byte 8; the API list follows from byte 12. The code 0x0401 becomes 01 04.
DeviceInfo deviceInfo(std::uint16_t modelCode, std::vector<std::uint8_t> apis, std::uint8_t battery = 0) {
  std::vector<std::uint8_t> bytes{std::uint8_t(modelCode), std::uint8_t(modelCode >> 8), 0, 0, 0, 0, 0, 0,
                                  battery, 0, 0, 0};
  bytes.insert(bytes.end(), apis.begin(), apis.end());
  return DeviceInfo::new_(RwBytes::new_(std::move(bytes)));
}

// A device that answered in full, which the tests then change field by field. The model code is
// set twice, in the record and in the connection information, so changing one leaves the other as
// it was.
DeviceConnectionInfo protocolDevice(std::vector<std::uint8_t> apis = {0x00, 0x01, 0x03}) {
  DeviceConnectionInfo info;
  info.supported = true;
  info.deviceInfo = deviceInfo(0x0401, std::move(apis));
  info.version = 0x0843;
  info.modelCode = 0x0401;
  return info;
}

// A record of 38 bytes that are zero but for the speed at 22 and the range at 23.
OptionalBytes options(std::uint8_t speed, std::uint8_t range) {
  std::vector<std::uint8_t> bytes(38, 0);
  bytes[22] = speed;
  bytes[23] = range;
  return OptionalBytes::new_(RwBytes::new_(std::move(bytes)));
}

class CardModel : public ::testing::Test {
 protected:
  // Members are made in the order they are declared, so the English scope is in force when `texts`
  // is looked up. Keep this order.
  L10nScope scope{QStringList{QStringLiteral("en")}};
  AppL10n texts = AppL10n::of();
};

TEST(FirmwareVersion, IsMajorMinorPatchFromItsBits) {
  // The upper five bits are the major number, the next five the minor and the lower six the patch:
  // 0x0843 is 00001 00001 000011, so 1.1.3. The lowest bit also marks a nightly build, which makes
  // 1.1.3 nightly and 1.1.2 not.
  EXPECT_EQ(firmware_version::toStrVersion(0x0843), "1.1.3");
  EXPECT_EQ(firmware_version::toStrVersion(0), "0.0.0");
  EXPECT_EQ(firmware_version::toStrVersion(0xFFFF), "31.31.63");
  EXPECT_TRUE(firmware_version::isNightly(0x0843));
  EXPECT_FALSE(firmware_version::isNightly(0x0842));
}

TEST(CardModelLock, OnlyAnApiListOfExactlySixIsLocked) {
  struct Case {
    std::vector<std::uint8_t> apis;
    bool locked;
  };
  // The 6 locks a device only when it stands alone; next to another API, in either order, it does
  // not. An empty list is not locked either, and such a device still offers to connect.
  for (const Case& c : {Case{{6}, true}, Case{{6, 1}, false}, Case{{1, 6}, false}, Case{{}, false}, Case{{7}, false}}) {
    EXPECT_EQ(isLockedDevice(protocolDevice(c.apis)), c.locked) << c.apis.size();
    EXPECT_EQ(mainAction(protocolDevice(c.apis)), c.locked ? MainAction::unlock : MainAction::connect);
  }
  EXPECT_FALSE(isLockedDevice(std::nullopt));
  // The numbers are written in hex without padding, so 0x0a becomes 0xa.
  EXPECT_EQ(apiListLine({0x00, 0x0a, 0x2b}), "API List: 0x0, 0xa, 0x2b");
}

TEST_F(CardModel, ButtonsFollowWhatIsKnownOfTheDevice) {
  DeviceConnectionInfo bootloader;
  bootloader.isBootloader = true;
  DeviceConnectionInfo unsupported;  // nothing but the product id
  DeviceConnectionInfo withServerFirmware;
  withServerFirmware.supported = true;
  withServerFirmware.hasFirmware = 0x0842;
  DeviceConnectionInfo silentProtocol;
  silentProtocol.supported = true;
  struct Case {
    const char* name;
    Info info;
    MainAction main;
    bool upgrade;
    bool oldDriver;
    QString oldDriverTip;
  };
  // The two silent devices differ only in hasFirmware. It turns the upgrade on, while the old
  // driver and its tip stay the same. A bootloader offers the upgrade without any firmware known
  // from the server.
  const Case cases[] = {
      {"protocol device", protocolDevice(), MainAction::connect, false, false, {}},
      {"locked", protocolDevice({6}), MainAction::unlock, false, false, {}},
      {"bootloader", bootloader, MainAction::none, true, false, {}},
      {"nothing known", std::nullopt, MainAction::none, false, true, "Device can't be upgraded"},
      {"not supported", unsupported, MainAction::none, false, true, "Device can't be upgraded"},
      {"silent, server has firmware", withServerFirmware, MainAction::none, true, true, "No available firmware yet"},
      {"silent, nothing on the server", silentProtocol, MainAction::none, false, true, "No available firmware yet"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mainAction(c.info), c.main) << c.name;
    EXPECT_EQ(offersUpgrade(c.info), c.upgrade) << c.name;
    EXPECT_EQ(offersOldDriver(c.info), c.oldDriver) << c.name;
    // The tip is compared only where the old driver is offered, so the empty tips in the table are
    // never checked.
    if (c.oldDriver) {
      EXPECT_EQ(oldDriverTip(c.info, texts), c.oldDriverTip) << c.name;
    }
  }
}

TEST_F(CardModel, TheInfoTextNamesModelFirmwareAndSpeedAndInDeveloperModeTheIds) {
  DeviceConnectionInfo named = protocolDevice();
  named.modelName = QStringLiteral("Pad Pro");
  named.remoteLoaded = true;
  DeviceConnectionInfo waiting = protocolDevice();  // the server not asked yet
  DeviceConnectionInfo asked = protocolDevice();
  asked.remoteLoaded = true;
  struct Case {
    const char* name;
    Info info;
    std::optional<OptionalBytes> options;
    QString text;
  };
  // The speed byte is a code, not a rate: 1 reads 8000hz and 3 reads 2000hz, while a code without
  // a rate, such as 9, is shown as the bare number. A missing model name reads "Loading..." until
  // remoteLoaded is set and "Unknown" after that.
  const Case cases[] = {
      {"named", named, options(1, 3), "Model: Pad Pro\nFirmware Version: 1.1.3\nUSB Speed: 8000hz\n"},
      {"server not asked yet", waiting, options(3, 3), "Model: Loading...\nFirmware Version: 1.1.3\nUSB Speed: 2000hz\n"},
      {"server knows nothing", asked, options(9, 3), "Model: Unknown\nFirmware Version: 1.1.3\nUSB Speed: 9\n"},
      {"nothing known", std::nullopt, std::nullopt, "Model: Unknown\nFirmware Version: 0.0.0\nUSB Speed: Unknown\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(infoText(c.info, c.options, std::nullopt, false, texts), c.text) << c.name;

  // Developer mode adds three lines. The USB ids are in hex with four digits, but the model code
  // is decimal, so 0x0401 appears as 1025.
  const UsbIdentity usb{QStringLiteral("Pad"), 0x8089, 0x0101};
  EXPECT_EQ(infoText(named, options(0, 3), usb, true, texts),
            "Model: Pad Pro\nFirmware Version: 1.1.3\nUSB Speed: 1000hz\nVID: 0x8089\nPID: 0x0101\nModelCode: 1025\n");

  // What is not known is said in the user's language too.
  const AppL10n zh(AppLocalizations::forLanguage(u"zh"));
  // The language comes from the texts passed in, so Chinese appears although the fixture's scope
  // is English.
  EXPECT_EQ(infoText(std::nullopt, std::nullopt, std::nullopt, false, zh),
            QStringLiteral("型号: 未知\n固件版本: 0.0.0\nUSB 速率: 未知\n"));
}

TEST_F(CardModel, TheFirmwareIconShowsInDeveloperModeOrForNewerFirmware) {
  DeviceConnectionInfo newer = protocolDevice();
  newer.remoteLoaded = true;
  // One patch above the device's own 0x0843, so the tip names 1.1.4.
  newer.hasFirmware = 0x0844;
  newer.hasNewFirmware = 0x0844;
  DeviceConnectionInfo same = protocolDevice();
  same.remoteLoaded = true;
  same.hasFirmware = 0x0843;
  EXPECT_TRUE(showsFirmwareIcon(newer, false));
  EXPECT_FALSE(showsFirmwareIcon(same, false));
  EXPECT_TRUE(showsFirmwareIcon(same, true));
  EXPECT_TRUE(showsFirmwareIcon(std::nullopt, true));
  EXPECT_EQ(firmwareIconTip(newer, texts), "New firmware available. Click to upgrade. Firmware Version 1.1.4");
  // With no newer firmware the tip offers the server's version again, here the same 1.1.3 the
  // device runs. With nothing known it falls back to 0.0.0.
  EXPECT_EQ(firmwareIconTip(same, texts), "Force upgrade 1.1.3");
  EXPECT_EQ(firmwareIconTip(std::nullopt, texts), "Force upgrade 0.0.0");
  EXPECT_EQ(firmwareIconTip(protocolDevice(), texts), "Loading...") << "the server not asked yet";
}

TEST_F(CardModel, KindNameNightlyAndTheSpeedQuestion) {
  DeviceConnectionInfo remote = protocolDevice();
  // Only the record changes here; info.modelCode stays 0x0401 in both devices. The kind must
  // therefore be read from the record, where 4097 is a remote and 4096 is not.
  remote.deviceInfo = deviceInfo(4097, {0});
  DeviceConnectionInfo keyboard = protocolDevice();
  keyboard.deviceInfo = deviceInfo(4096, {0});
  EXPECT_TRUE(isRemote(remote));
  EXPECT_FALSE(isRemote(keyboard));
  EXPECT_FALSE(isRemote(std::nullopt));

  EXPECT_EQ(productName(UsbIdentity{QStringLiteral("Zuvi Pad")}, texts), "Zuvi Pad");
  EXPECT_EQ(productName(UsbIdentity{}, texts), "Unknown");
  EXPECT_EQ(productName(std::nullopt, texts), "Unknown");

  EXPECT_TRUE(upgradeToNightly(protocolDevice()));  // 0x0843 is odd
  DeviceConnectionInfo stable = protocolDevice();
  stable.version = 0x0842;
  EXPECT_FALSE(upgradeToNightly(stable));
  EXPECT_FALSE(upgradeToNightly(std::nullopt));

  // The question needs both a speed of 0 and a range other than 0. A record too short to hold
  // bytes 22 and 23, like the one of 20 bytes below, counts as no question, just as a missing
  // record does.
  EXPECT_TRUE(asksForHighSpeed(options(0, 3)));
  EXPECT_FALSE(asksForHighSpeed(options(1, 3))) << "already fast";
  EXPECT_FALSE(asksForHighSpeed(options(0, 0))) << "one rate only";
  EXPECT_FALSE(asksForHighSpeed(std::nullopt));
  EXPECT_FALSE(asksForHighSpeed(OptionalBytes::new_(RwBytes::new_(std::vector<std::uint8_t>(20, 0)))))
      << "a record without the speed fields";
}

}  // namespace
