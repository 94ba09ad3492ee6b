// The connection information of devices that speak only report 2 (a
// bootloader, older application firmware), and the remote stage's channel
// choice and answers, against emulated devices and a firmware site whose
// descriptions the test gives.
#include <QTimer>
#include <map>

#include "pages/page_harness.hpp"
#include "services/firmware/connection_info_service.hpp"
#include "services/firmware/device_claims.hpp"
#include "services/firmware/firmware_channels.hpp"
#include "services/firmware/firmware_site.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_bootloader/report2_application.hpp"

namespace {

using page_test::ZuviDevice;
using zuvi::runtime::Task;
using zuvi::testing::BootloaderStep;

// Descriptions by channel base; a channel without one cannot be had.
class DescriptionSite : public FirmwareSite {
 public:
  // Keyed by the whole channel base string, so a test fills it with the values FirmwareChannels
  // returns. An absent key and a text that does not parse both reach the service as an empty
  // result.
  std::map<QString, QByteArray> descriptions;
  // Channel bases in the order they were requested, including those without a description, because
  // firmwareConfig records before it looks up.
  std::vector<QString> asked;

  // Fails the running test if it is called at all; the ready empty result only lets the caller
  // finish.
  Task<std::optional<FirmwareOnSite>> hasFirmwareOnSite(int, int, QString) override {
    ADD_FAILURE() << "the connection information reads whole descriptions";
    return Task<std::optional<FirmwareOnSite>>::ready(std::nullopt);
  }
  Task<std::optional<FirmwareConfig>> firmwareConfig(int, QString channelBase) override {
    asked.push_back(channelBase);
    // Uses find because operator[] would insert an empty description for the unknown channel and
    // change the map the test set up.
    const auto found = descriptions.find(channelBase);
    if (found == descriptions.end()) return Task<std::optional<FirmwareConfig>>::ready(std::nullopt);
    auto parsed = FirmwareConfig::parse(found->second);
    return Task<std::optional<FirmwareConfig>>::ready(parsed ? std::optional(*parsed) : std::nullopt);
  }
};

// Fixture that replaces the firmware site and resets the two static settings around each test, so
// a channel choice made in one test cannot leak into the next.
class ConnectionInfo : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AppSettings::devMode = false;
    AppSettings::firmwareVerChannel = 0;
    auto installed = std::make_unique<DescriptionSite>();
    // The raw pointer has to be taken before the move, which leaves `installed` null.
    site = installed.get();
    installFirmwareSite(std::move(installed));
  }
  void TearDown() override {
    installFirmwareSite(nullptr);
    AppSettings::devMode = false;
    AppSettings::firmwareVerChannel = 0;
    PageTest::TearDown();
  }

  // Waits until the task is ready or the limit of 10000 runs out. A timeout is recorded as a
  // failure here and also returned as an error, so a test that expects an error still fails when
  // no answer came. EXPECT is needed because ASSERT cannot be used in a function that returns a
  // value.
  static ConnectionInfoService::Answer await(const Task<ConnectionInfoService::Answer>& task) {
    EXPECT_TRUE(page_test::processUntil([&] { return task.is_ready(); }, 10000));
    return task.is_ready() ? task.get() : zuvi::err(QStringLiteral("no answer"));
  }
  ConnectionInfoService::Answer gather(const ZuviDevice& device) { return await(service.getDeviceConnectionInfo(device)); }
  ConnectionInfoService::Answer remote(const DeviceConnectionInfo& info) {
    return await(service.loadRemoteFirmwareInfo(info));
  }
  // The device of `product` once it is in its bootloader.
  ZuviDevice bootloaderOf(zuvi::testing::UpgradableProduct&) {
    // A device without report 0x21 counts as being in its bootloader, and the first such device is
    // taken. A test must therefore not have another device without that report in the list.
    for (const ZuviDevice& device : *DeviceList::devices.value())
      if (!zuvi::api::hid::hid_api::HidDevice{device.uuid}.has_report_id(0x21)) return device;
    ADD_FAILURE() << "no device in its bootloader";
    return ZuviDevice{0};
  }

  HidConnectionInfoService service;
  // Not owned: ownership passes to installFirmwareSite in SetUp, and the pointer is for use only
  // while that site is installed.
  DescriptionSite* site = nullptr;
};

TEST_F(ConnectionInfo, ABootloaderIsAskedWithTheCheckCommandOfItsDescription) {
  const auto profile = zuvi::testing::small_keypad();
  site->descriptions[FirmwareChannels::firmwareStable()] = R"({"cmd": {"CHECK_FW": 49}})";
  // The 49 must equal CHECK_FW in the description above, since the service learns from there which
  // command to send to the emulated bootloader.
  auto& product = plugUpgradable(profile, {.check_firmware = 49}, true);
  const auto info = gather(bootloaderOf(product));
  ASSERT_TRUE(info) << info.error().toStdString();
  EXPECT_TRUE(info->supported);
  EXPECT_TRUE(info->isBootloader);
  EXPECT_EQ(info->modelCode, profile.model_code);
  EXPECT_EQ(info->pid, profile.product_id);
  EXPECT_FALSE(info->version);
  EXPECT_EQ(product.bootloader()->requests(BootloaderStep::check_firmware), 1);
}

TEST_F(ConnectionInfo, ABootloaderWhoseCheckFailsIsNotSupported) {
  site->descriptions[FirmwareChannels::firmwareStable()] = R"({"cmd": {"CHECK_FW": 49}})";
  auto& product = plugUpgradable(zuvi::testing::small_keypad(), {.check_firmware = 49}, true);
  // Set before the gathering starts, so that its check request meets the failure.
  product.bootloader()->fail(BootloaderStep::check_firmware, {std::uint8_t{2}});
  // Its identification is no application's either.
  const auto info = gather(bootloaderOf(product));
  // A device that is not recognised is still a successful answer, with supported false and model
  // code 0, not an error.
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->supported);
  EXPECT_FALSE(info->isBootloader);
  EXPECT_EQ(info->modelCode, 0);
}

TEST_F(ConnectionInfo, OlderApplicationFirmwareGivesItsVersionAndIsNotSentIntoItsBootloader) {
  zuvi::testing::Report2Application older(0x5101, 0x0843, 0x1A2B);
  const ZuviDevice device = plugBare(older.hid());
  const auto info = gather(device);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->supported);
  EXPECT_FALSE(info->isBootloader);
  EXPECT_EQ(info->version, 0x0843);
  EXPECT_EQ(info->modelCode, 0x1A2B);
  EXPECT_EQ(info->pid, 0x5101);
  // The answer must come without any other kind of request; one that sends the device into its
  // bootloader would be counted here.
  EXPECT_EQ(older.other_requests(), 0);
}

TEST_F(ConnectionInfo, ADeviceAnUpgradeHoldsIsNotProbed) {
  zuvi::testing::Report2Application older(0x5101, 0x0843, 0x1A2B);
  const ZuviDevice device = plugBare(older.hid());
  DeviceClaim held = DeviceClaim::take(device.uuid);
  EXPECT_FALSE(gather(device));
  // The same device answers once the claim is released, which shows that the claim alone caused
  // the refusal above.
  held.release();
  EXPECT_TRUE(gather(device));
}

// The device list can hear of a device before the library has attached it
// to the protocol (on a loaded machine, seconds before): the gathering waits
// for the attach instead of calling the device unsupported.
TEST_F(ConnectionInfo, ADeviceListedBeforeItIsAttachedIsAskedOnceItIs) {
  const ZuviDevice device = plug("keypad").front();
  // These two checks establish the starting state: the device is listed but not active. Otherwise
  // the test would pass without any waiting.
  ASSERT_TRUE(device.passiv_mode().get());
  ASSERT_FALSE(device.is_active_mode().get());
  const auto gathering = service.getDeviceConnectionInfo(device);
  // The timer is armed after the gathering has started and before await processes events, so the
  // device becomes active while the gathering is pending. Awaiting first would leave nothing to
  // activate it.
  QTimer::singleShot(300, [device] { device.active_mode(); });
  const auto info = await(gathering);
  ASSERT_TRUE(info) << info.error().toStdString();
  EXPECT_TRUE(info->supported);
  EXPECT_EQ(info->modelCode, zuvi::testing::small_keypad().model_code);
  EXPECT_TRUE(info->version);
}

TEST_F(ConnectionInfo, TheRemoteStageAsksTheDevicesChannelAndAddsWhatItLists) {
  const QString stable = FirmwareChannels::firmwareStable();
  const QString nightly = FirmwareChannels::firmwareNightly();
  const QByteArray listed = R"({"data": [{"model": "Pad", "model_code": 7, "version": 2114}]})";  // 0x0842
  struct Case {
    const char* what;
    std::optional<std::uint16_t> version;
    bool devMode;
    int channelSetting;
    QString channel;
    std::optional<std::uint16_t> hasNewFirmware;
  };
  // Without developer mode the lowest version bit picks the channel: 0x0843 is odd and gives
  // nightly, 0x0840 is even and gives stable. In developer mode setting 1 forces stable and 2
  // nightly, while 0 falls back to the version, so 0x0841 gives nightly. The listed 0x0842 is new
  // only to a lower version, hence nothing for 0x0843, and nothing for a bootloader, which has no
  // version to compare.
  const Case cases[] = {
      {"odd version: nightly, not newer", 0x0843, false, 0, nightly, std::nullopt},
      {"even older version: stable, newer", 0x0840, false, 0, stable, 0x0842},
      {"bootloader: stable, never newer", std::nullopt, false, 0, stable, std::nullopt},
      {"developer's stable choice wins", 0x0841, true, 1, stable, 0x0842},
      {"developer's nightly choice wins", 0x0840, true, 2, nightly, 0x0842},
      {"developer without a choice", 0x0841, true, 0, nightly, 0x0842},
  };
  for (const Case& c : cases) {
    AppSettings::devMode = c.devMode;
    AppSettings::firmwareVerChannel = c.channelSetting;
    // Both channels list the same firmware, so a wrong channel shows only in `asked` and not in
    // the returned versions.
    site->descriptions = {{FirmwareChannels::firmwareStable(), listed},
                          {FirmwareChannels::firmwareNightly(), listed}};
    site->asked.clear();
    DeviceConnectionInfo info;
    info.supported = true;
    info.version = c.version;
    // Tests whether a version is present, not whether it is zero.
    info.isBootloader = !c.version;
    info.modelCode = 7;
    info.pid = 0x5101;
    const auto got = remote(info);
    ASSERT_TRUE(got) << c.what;
    EXPECT_TRUE(got->remoteLoaded) << c.what;
    // Developer mode reads the mirror server: compare the channel folder.
    ASSERT_EQ(site->asked.size(), 1u) << c.what;
    EXPECT_TRUE(site->asked.front().endsWith(c.channel == stable ? "update/" : "beta/")) << c.what;
    // The listed version is reported in every case, even when it is not newer; only hasNewFirmware
    // depends on the comparison.
    EXPECT_EQ(got->hasFirmware, 0x0842) << c.what;
    EXPECT_EQ(got->hasNewFirmware, c.hasNewFirmware) << c.what;
    EXPECT_EQ(got->modelName, QString("Pad")) << c.what;
  }
}

TEST_F(ConnectionInfo, TheRemoteStageTellsAnUnlistedModelFromADescriptionThatCannotBeHad) {
  DeviceConnectionInfo info;
  info.supported = true;
  info.version = 0x0840;
  info.modelCode = 9;
  info.pid = 0x5101;
  // No description: the stage fails and is tried again later.
  EXPECT_FALSE(remote(info));
  // A description without the model: the stage has run, nothing is offered.
  site->descriptions[FirmwareChannels::firmwareStable()] = R"({"data": [{"model_code": 7, "version": 2114}]})";
  const auto unlisted = remote(info);
  ASSERT_TRUE(unlisted);
  EXPECT_TRUE(unlisted->remoteLoaded);
  // The description lists only model code 7 and the device has 9, so both fields stay empty
  // although the stage counts as loaded.
  EXPECT_FALSE(unlisted->hasFirmware);
  EXPECT_FALSE(unlisted->modelName);
  // A device the program cannot talk to is not looked up.
  site->asked.clear();
  // The description stays installed, so the empty `asked` comes from skipping the lookup, and the
  // stage still reports itself as loaded.
  info.supported = false;
  EXPECT_TRUE(remote(info)->remoteLoaded);
  EXPECT_TRUE(site->asked.empty());
}

}  // namespace
