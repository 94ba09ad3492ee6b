// The firmware upgrade screen against an upgradable emulated product and a
// firmware server on the loopback interface: its steps, progress and log as
// the run goes, light and dark, the Retry after a failed verify, and the
// developer's firmware list with its local files.
#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QPlainTextEdit>

#include "pages/firmware_upgrade/firmware_choice.hpp"
#include "pages/firmware_upgrade/firmware_upgrade.hpp"
#include "pages/firmware_server.hpp"
#include "pages/page_harness.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_bootloader/firmware_image.hpp"
#include "widgets/common/navigation.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::testing::BootloaderStep;

// Tests the upgrade screen in two modes against an emulated keypad and a loopback https server. In
// the ordinary mode the page starts its run by itself, and the tests follow its labels, buttons
// and log to success or failure. In developer mode it first prepares a list of firmware, and the
// derived fixture's helpers wait for that list, add a local file through the real file dialog and
// wait for the outcome. The settings are process-wide, so they must be in place before a page
// opens. The last test checks the texts of the list entries without a page.
class UpgradeScreen : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AppSettings::devMode = false;
    server = std::make_unique<page_test::FirmwareServer>();
    profile = zuvi::testing::small_keypad();
    // The keypad's own model code goes into the row, so that the run and the developer list can
    // match it to the plugged device.
    serveDescription(QStringLiteral(R"({"addr_len": 4, "erase_flash": 1, "data": [{"model": "Pad",
                        "model_code": %1, "version": 310, "file_path": "pad.bin"}]})")
                         .arg(profile.model_code)
                         .toUtf8());
    server->serve(folder() + "pad.bin", {200, bytesOf(image)});
  }
  QString folder() const { return "/firmware/update/" + QString::number(profile.product_id) + "/"; }
  void serveDescription(const QByteArray& body, int status = 200) {
    server->serve(folder() + "config.json", {status, body});
  }
  static QByteArray bytesOf(const zuvi::testing::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  }

  // Opens the page with no device chosen, so it has to find a bootloader itself; the caller may
  // shorten or lengthen the limits.
  FirmwareUpgrade* openScreen(UpgradeLimits limits = {}) {
    auto* page = new FirmwareUpgrade(UpgradeOptions{}, limits);
    show(page);
    return page;
  }
  // The label's name ends in the enum's number for the step, so the names follow the order of
  // UpgradeStep.
  QString stepText(FirmwareUpgrade* page, UpgradeStep step) {
    return find<QLabel>(page, QStringLiteral("step%1").arg(int(step)))->text();
  }

  std::unique_ptr<page_test::FirmwareServer> server;
  zuvi::testing::DeviceProfile profile;
  // Large enough that more than 150 write requests still leave part of the image to write, which
  // ShowsEveryStepAsTheRunGoes relies on.
  const zuvi::testing::Bytes image = zuvi::testing::make_firmware_image(32 * 1024);
};

TEST_F(UpgradeScreen, ShowsEveryStepAsTheRunGoes) {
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
  // Catches the run in mid-write, where the percentage is on show and Cancel is withdrawn.
  ASSERT_TRUE(processUntil([&] { return product.bootloader()->requests(BootloaderStep::write) > 150; }, 20000));
  settle();
  EXPECT_TRUE(page->upgradingNow());
  EXPECT_TRUE(stepText(page, UpgradeStep::writeFlash).contains("%"));
  EXPECT_TRUE(find<QWidget>(page, "stepProgress")->isVisible());
  EXPECT_FALSE(find<QAbstractButton>(page, "cancelButton")->isVisible());
  EXPECT_EQ(find<QLabel>(page, "deviceField4")->text(),
            "0x" + QStringLiteral("%1").arg(profile.model_code, 4, 16, QLatin1Char('0')).toUpper());
  shoot(window(), "firmware_upgrade_writing");

  ASSERT_TRUE(processUntil([&] { return page->stepState(UpgradeStep::complete) == UpgradeStepState::success; }, 30000));
  EXPECT_FALSE(page->upgradingNow());
  EXPECT_EQ(page->logLines().back(), "Firmware Upgrade Complete");
  EXPECT_TRUE(stepText(page, UpgradeStep::verify).startsWith(QStringLiteral("✓ 6. Verify firmware")));
  shoot(window(), "firmware_upgrade_done");
  // The page's success is confirmed from the other side: the product must have left its
  // bootloader.
  EXPECT_TRUE(product.wait_in_bootloader(false));
}

TEST_F(UpgradeScreen, FailedVerifyOffersRetryWhichUpgrades) {
  auto& product = plugUpgradable(profile, {}, true);
  // Fails a single verify request, so the Retry further down succeeds with nothing reset.
  product.bootloader()->fail(BootloaderStep::verify, {std::uint8_t{4}});
  auto* page = openScreen();
  ASSERT_TRUE(processUntil([&] { return page->failed(); }, 30000));
  EXPECT_EQ(page->stepState(UpgradeStep::verify), UpgradeStepState::failure);
  EXPECT_EQ(page->logLines().back(), "Firmware Upgrade Failed");
  EXPECT_TRUE(find<QAbstractButton>(page, "retryButton")->isVisible());
  EXPECT_TRUE(product.in_bootloader());
  shoot(window(), "firmware_upgrade_failed");

  find<QAbstractButton>(page, "retryButton")->click();
  ASSERT_TRUE(processUntil([&] { return page->stepState(UpgradeStep::complete) == UpgradeStepState::success; }, 30000));
  EXPECT_TRUE(product.wait_in_bootloader(false));
  // Counts the retried run alone; the one that failed verify never started the product.
  EXPECT_EQ(product.upgrades(), 1);
}

TEST_F(UpgradeScreen, NoDeviceEndsTheSearchWithAClearMessage) {
  // The first limit bounds the search for a device, here to a second and a half.
  auto* page = openScreen({1500, 10000, 10000});
  ASSERT_TRUE(processUntil([&] { return page->failed(); }, 10000));
  EXPECT_TRUE(page->logLines().contains("No bootloader device found"));
  EXPECT_EQ(page->stepState(UpgradeStep::getDeviceInfo), UpgradeStepState::failure);
  shoot(window(), "firmware_upgrade_no_device");
}

// Developer mode: the list of the description's rows and local files.
class DeveloperUpgradeScreen : public UpgradeScreen {
 protected:
  void SetUp() override {
    UpgradeScreen::SetUp();
    // Comes after the base SetUp, which switches developer mode off, and before any page is
    // opened.
    AppSettings::devMode = true;
    // Both server settings lead to the same test server, so the served description is found
    // through either.
    AppSettings::firmwareMirrorServer = server->base();
  }
  void TearDown() override {
    // The setting is static and would otherwise stay on for later tests.
    AppSettings::devMode = false;
    UpgradeScreen::TearDown();
  }
  // Opens the screen and waits until its list is prepared.
  FirmwareUpgrade* openList() {
    auto* page = openScreen({3000, 10000, 10000});
    // EXPECT and not ASSERT, because a function that returns a value cannot contain a fatal
    // assertion.
    EXPECT_TRUE(processUntil([&] { return !page->loadingChoices(); }, 15000));
    settle();
    return page;
  }
  // Adds `bytes` through the file dialog, as the developer does.
  void addLocalFile(FirmwareUpgrade* page, const zuvi::testing::Bytes& bytes) {
    const QString path = files.filePath("local.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytesOf(bytes));
    // Closing flushes the bytes to disk before the page reads the file.
    file.close();
    page_test::DialogAnswerer answerer;
    // Prepared before the click, since the click is what opens the dialog to be answered. The path
    // is captured by value, and files inside the lambda is the dialog, hiding the temporary folder
    // of the same name.
    answerer.answerNext([path](QDialog* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      ASSERT_NE(files, nullptr);
      files->selectFile(path);
      // QFileDialog::accept is protected, so it is invoked by name through the meta-object system.
      QMetaObject::invokeMethod(files, "accept");
    });
    find<QAbstractButton>(page, "uploadFirmwareButton")->click();
    ASSERT_TRUE(processUntil([&] { return answerer.allAnswered(); }));
    settle();
  }
  // Waits for either outcome, so a failed run returns false at once instead of using up the 30
  // seconds; a time-out also gives false.
  bool upgraded(FirmwareUpgrade* page) {
    return processUntil(
        [&] { return page->failed() || page->stepState(UpgradeStep::complete) == UpgradeStepState::success; }, 30000) &&
           !page->failed();
  }
  QTemporaryDir files;
};

TEST_F(DeveloperUpgradeScreen, ListsTheRowsWithTheDevicesModelChosenAndFlashesTheChosenRow) {
  // The keypad's row comes second, so finding index 1 chosen shows a match by model and not just
  // the first entry. In the texts below 4660 appears as 0x1234 and version 2115 as v1.1.3.
  // other.bin is not served, so flashing the wrong row would fail.
  serveDescription(QStringLiteral(R"({"addr_len": 4, "erase_flash": 1, "data": [
        {"model": "Other", "model_code": 4660, "version": 2115, "file_path": "other.bin"},
        {"model": "Pad", "model_code": %1, "version": 310, "file_path": "pad.bin"}]})")
                       .arg(profile.model_code)
                       .toUtf8());
  // Plugged in before the page opens, so its model is known when the list is prepared.
  auto& product = plugUpgradable(profile, {}, true);
  auto* page = openList();
  ASSERT_EQ(page->choices().size(), 2u);
  EXPECT_EQ(page->selectedChoice(), 1u);
  auto* list = find<QComboBox>(page, "firmwareList");
  EXPECT_EQ(list->itemText(0), QStringLiteral("Other \u2022 v1.1.3 \u2022 0x1234"));
  EXPECT_EQ(list->currentIndex(), 1);
  EXPECT_TRUE(page->logLines().contains("Select firmware and press Upgrade to start."));
  EXPECT_FALSE(find<QLabel>(page, "firmwareListError")->isVisible());
  // Nothing is flashed until the developer asks.
  EXPECT_EQ(page->stepState(UpgradeStep::getDeviceInfo), UpgradeStepState::pending);
  shoot(window(), "firmware_upgrade_developer_list");

  find<QAbstractButton>(page, "upgradeFirmwareButton")->click();
  ASSERT_TRUE(upgraded(page)) << page->logLines().join("\n").toStdString();
  EXPECT_TRUE(product.wait_in_bootloader(false));
  EXPECT_EQ(product.upgrades(), 1);
}

TEST_F(DeveloperUpgradeScreen, ALocalFileIsFlashedAsItIs) {
  auto& product = plugUpgradable(profile, {}, true);
  auto* page = openList();
  // Differs in size from the served image, 8192 bytes against 32768, and the comparison at execute
  // shows which of the two reached the flash.
  const auto local = zuvi::testing::make_firmware_image(8192, 9);
  bool flashedLocal = false;
  auto* bootloader = product.bootloader();
  bootloader->on_request([&](BootloaderStep step, int) {
    if (step != BootloaderStep::execute) return;
    const auto flash = bootloader->flash();
    flashedLocal = std::equal(local.begin(), local.end(), flash.begin());
  });
  addLocalFile(page, local);
  // The served row and the added file; the file goes to the end and becomes the selection.
  ASSERT_EQ(page->choices().size(), 2u);
  EXPECT_EQ(page->selectedChoice(), 1u);
  EXPECT_EQ(find<QComboBox>(page, "firmwareList")->currentText(), QStringLiteral("[Local] local.bin \u2022 8192 bytes"));
  EXPECT_EQ(page->logLines().back(), "Added local firmware: local.bin (8192 bytes)");
  find<QAbstractButton>(page, "upgradeFirmwareButton")->click();
  ASSERT_TRUE(upgraded(page)) << page->logLines().join("\n").toStdString();
  EXPECT_TRUE(flashedLocal);
}

TEST_F(DeveloperUpgradeScreen, ADescriptionWithoutRowsOffersNothingAndALocalFileStopsAtTheFetchStep) {
  // Valid JSON with no rows: the list is prepared but empty, unlike the 404 case further down,
  // where it cannot be prepared at all.
  serveDescription(R"({"addr_len": 4, "erase_flash": 1})");
  auto& product = plugUpgradable(profile, {}, true);
  auto* page = openList();
  EXPECT_TRUE(page->choices().empty());
  EXPECT_FALSE(find<QAbstractButton>(page, "upgradeFirmwareButton")->isEnabled());
  EXPECT_EQ(find<QLabel>(page, "firmwareListError")->text(), "No firmware data found");
  shoot(window(), "firmware_upgrade_developer_no_data");

  // The file gives the developer something to choose and enables the button, yet the run still
  // reads the description and stops there.
  addLocalFile(page, zuvi::testing::make_firmware_image(4096));
  EXPECT_TRUE(find<QAbstractButton>(page, "upgradeFirmwareButton")->isEnabled());
  find<QAbstractButton>(page, "upgradeFirmwareButton")->click();
  ASSERT_TRUE(processUntil([&] { return page->failed(); }, 30000));
  EXPECT_EQ(page->stepState(UpgradeStep::fetchFirmwareInfo), UpgradeStepState::failure);
  EXPECT_TRUE(page->logLines().contains("No firmware data found"));
  EXPECT_TRUE(product.in_bootloader());
  // The stop comes before the flash is touched, so the keypad can be upgraded later.
  EXPECT_EQ(product.bootloader()->requests(BootloaderStep::erase), 0);
}

TEST_F(DeveloperUpgradeScreen, AListThatCouldNotBePreparedKeepsTheUpgradeBack) {
  serveDescription("not found", 404);
  plugUpgradable(profile, {}, true);
  auto* page = openList();
  EXPECT_EQ(find<QLabel>(page, "firmwareListError")->text(), "Failed to load firmware config");
  EXPECT_TRUE(page->logLines().contains("Failed to load firmware config"));
  addLocalFile(page, zuvi::testing::make_firmware_image(4096));
  // With no rows loaded, the local file is the sole entry and is already selected, so the refusal
  // below is not for want of a choice.
  ASSERT_EQ(page->selectedChoice(), 0u);
  find<QAbstractButton>(page, "upgradeFirmwareButton")->click();
  settle();
  EXPECT_EQ(page->logLines().back(), "Firmware selection is not ready.");
  // Still pending: the click was answered with a log line and no run began.
  EXPECT_EQ(page->stepState(UpgradeStep::getDeviceInfo), UpgradeStepState::pending);
}

// Covers a complete row, a row with nothing filled in and a local file. Version 0x0843 reads
// v1.1.3 and the model code is written in small hex digits. In an empty row the name falls back to
// the text passed in, while the version and the code become dashes.
TEST(FirmwareOption, TextsOfRowsAndFiles) {
  Data full;
  full.model = "Pad";
  full.version = 0x0843;
  full.model_code = 0x1A2B;
  struct Case {
    FirmwareChoice choice;
    QString text;
  };
  const Case cases[] = {
      {FirmwareChoice::remote(full), QStringLiteral("Pad \u2022 v1.1.3 \u2022 0x1a2b")},
      {FirmwareChoice::remote(Data{}), QStringLiteral("Unknown \u2022 v-- \u2022 ----")},
      {FirmwareChoice::local(QByteArray(3, 'x'), "a.bin"), QStringLiteral("[Local] a.bin \u2022 3 bytes")},
  };
  for (const Case& c : cases) EXPECT_EQ(formatFirmwareOption(c.choice, "Unknown"), c.text);
}

}  // namespace
