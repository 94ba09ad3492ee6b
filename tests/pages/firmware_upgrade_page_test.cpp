// The firmware upgrade screen against an upgradable emulated product and a
// firmware server on the loopback interface: its steps, progress and log as
// the run goes, light and dark, the Retry after a failed verify, and the
// device options page's upgrade buttons opening it.
#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSslConfiguration>

#include "network/tls_test_server.hpp"
#include "pages/firmware_upgrade/firmware_upgrade_page.hpp"
#include "pages/page_harness.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_bootloader/firmware_image.hpp"
#include "widgets/common/navigation.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::testing::BootloaderStep;

// Drives the upgrade page through its widgets while an emulated keypad and a loopback https server
// play the other two sides. SetUp publishes a one-row description and an image under the product's
// folder, and it must finish before a page opens, because the server address and the default TLS
// configuration are process-wide settings. The tests plug the product in before or after
// openScreen, pump events until the page reaches a state, then compare its labels, log and step
// states with what the product went through. TearDown puts the TLS configuration back for the
// tests that follow.
class UpgradeScreen : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AppSettings::devMode = false;
    // Taken before trust(), so that TearDown restores the configuration from before this test's
    // server.
    defaultTls_ = QSslConfiguration::defaultConfiguration();
    server = std::make_unique<TlsTestServer>();
    server->trust();
    AppSettings::firmwareServer = server->base();
    profile = zuvi::testing::small_keypad();
    const QString folder = "/firmware/update/" + QString::number(profile.product_id) + "/";
    // The row carries the emulated keypad's own model code, so the run finds a match;
    // "erase_flash": 1 is what makes the erase step appear.
    server->serve(folder + "config.json",
                  {200, QStringLiteral(R"({"addr_len": 4, "erase_flash": 1, "data": [{"model": "Pad",
                        "model_code": %1, "version": 310, "file_path": "pad.bin"}]})")
                            .arg(profile.model_code)
                            .toUtf8()});
    // Must stay big enough to need well over 150 write requests, the count at which
    // ShowsEveryStepAsTheRunGoes looks at a write still in progress.
    const auto image = zuvi::testing::make_firmware_image(32 * 1024);
    server->serve(folder + "pad.bin",
                  {200, QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()))});
  }
  void TearDown() override {
    QSslConfiguration::setDefaultConfiguration(defaultTls_);
    PageTest::TearDown();
  }

  FirmwareUpgradePage* openScreen(UpgradeLimits limits = {}) {
    auto* page = new FirmwareUpgradePage(UpgradeOptions{}, limits);
    show(page);
    return page;
  }
  // The labels are named by the step's number in the enum, so reordering UpgradeStep changes which
  // label is read here and in the literal "step3" below.
  QString stepText(FirmwareUpgradePage* page, UpgradeStep step) {
    return find<QLabel>(page, QStringLiteral("step%1").arg(int(step)))->text();
  }

  std::unique_ptr<TlsTestServer> server;
  zuvi::testing::DeviceProfile profile;
  QSslConfiguration defaultTls_;
};

TEST_F(UpgradeScreen, ShowsEveryStepAsTheRunGoes) {
  // The first limit is how long the page looks for a device; a minute keeps the search going until
  // the product is plugged in below.
  auto* page = openScreen({60000, 10000, 10000});
  // Waiting for a device: the tip in the log, Cancel offered, no Retry.
  ASSERT_TRUE(processUntil([&] { return !page->logLines().isEmpty(); }));
  EXPECT_TRUE(find<QAbstractButton>(page, "cancelButton")->isVisible());
  EXPECT_FALSE(find<QAbstractButton>(page, "retryButton")->isVisible());
  EXPECT_FALSE(find<QLabel>(page, "step3")->isVisible());  // erase shows once the description asks for it
  shoot(window(), "firmware_upgrade_searching");

  // A paced link, so the write is seen half way.
  auto& product = plugUpgradable(profile, {}, true);
  product.hid()->pace_link(std::chrono::milliseconds(1));
  ASSERT_TRUE(processUntil([&] { return product.bootloader()->requests(BootloaderStep::write) > 150; }, 20000));
  settle();
  EXPECT_TRUE(page->upgradingNow());
  EXPECT_TRUE(stepText(page, UpgradeStep::writeFlash).contains("%"));
  EXPECT_TRUE(find<QWidget>(page, "stepProgress")->isVisible());
  EXPECT_FALSE(find<QAbstractButton>(page, "cancelButton")->isVisible());
  // Four hex digits padded with zeros: a code of 0x1a2 shows as "0x01A2". The prefix is joined
  // after toUpper(), so its x stays small.
  EXPECT_EQ(find<QLabel>(page, "deviceField4")->text(),
            "0x" + QStringLiteral("%1").arg(profile.model_code, 4, 16, QLatin1Char('0')).toUpper());
  shoot(window(), "firmware_upgrade_writing");

  ASSERT_TRUE(processUntil([&] { return page->stepState(UpgradeStep::complete) == UpgradeStepState::success; }, 30000));
  EXPECT_FALSE(page->upgradingNow());
  EXPECT_EQ(page->logLines().back(), "Firmware Upgrade Complete");
  EXPECT_TRUE(stepText(page, UpgradeStep::verify).startsWith(QStringLiteral("✓ 6. Verify firmware")));
  shoot(window(), "firmware_upgrade_done");
  EXPECT_TRUE(product.wait_in_bootloader(false));
}

TEST_F(UpgradeScreen, FailedVerifyOffersRetryWhichUpgrades) {
  auto& product = plugUpgradable(profile, {}, true);
  // The fault is used up by one verify request, which is why the Retry below gets through without
  // clearing it.
  product.bootloader()->fail(BootloaderStep::verify, {std::uint8_t{4}});
  auto* page = openScreen();
  ASSERT_TRUE(processUntil([&] { return page->failed(); }, 30000));
  EXPECT_EQ(page->stepState(UpgradeStep::verify), UpgradeStepState::failure);
  EXPECT_EQ(page->logLines().back(), "Firmware Upgrade Failed");
  EXPECT_TRUE(find<QAbstractButton>(page, "retryButton")->isVisible());
  // Retry depends on this: the product must still be in its bootloader for the second run to find
  // it.
  EXPECT_TRUE(product.in_bootloader());
  shoot(window(), "firmware_upgrade_failed");

  find<QAbstractButton>(page, "retryButton")->click();
  ASSERT_TRUE(processUntil([&] { return page->stepState(UpgradeStep::complete) == UpgradeStepState::success; }, 30000));
  EXPECT_TRUE(product.wait_in_bootloader(false));
  // The failed run does not count, as the product was not started from it.
  EXPECT_EQ(product.upgrades(), 1);
}

TEST_F(UpgradeScreen, NoDeviceEndsTheSearchWithAClearMessage) {
  // A search of 1.5 seconds, well inside the 10 seconds allowed for the failure to show.
  auto* page = openScreen({1500, 10000, 10000});
  ASSERT_TRUE(processUntil([&] { return page->failed(); }, 10000));
  EXPECT_TRUE(page->logLines().contains("No bootloader device found"));
  EXPECT_EQ(page->stepState(UpgradeStep::getDeviceInfo), UpgradeStepState::failure);
  shoot(window(), "firmware_upgrade_no_device");
}

}  // namespace
