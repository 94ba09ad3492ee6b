// The developer pages Service and Meter against the emulated products: the
// service buttons answer with the library's message and run nothing; the
// meter writes LED record 0 every 200 ms until stopped or left; Clear Menu
// Assets writes its 1024-byte pattern only after confirmation and stops once
// the page has closed. Screenshots, wide and narrow, light and dark.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/profile_selector.hpp"
#include "pages/meter/meter.hpp"
#include "pages/meter/meter_model.hpp"
#include "pages/page_harness.hpp"
#include "pages/service/service_config.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_firmware/addressable_stores.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "widgets/common/outlined_field.hpp"
#include "widgets/common/profile_button.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::testing::Bytes;
namespace fw = zuvi::testing::fw_cmd;

constexpr std::uint8_t kMenuAssets = 0x2B;
constexpr std::size_t kStoreSize = 4096;
// Offset of the red byte of LED record 0's first entry: 16-byte head, then
// mode, colour mode, two speed bytes, red.
constexpr std::size_t kFirstEntryRed = 16 + 4;
const QString kWindowsOnly = QStringLiteral("This program is only intended to run on Windows.");

// The developer pages are offered in developer mode only.
class DeveloperPageTest : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AppSettings::devMode = true;
    show(new QWidget);
    window()->resize(1200, 800);
  }
  void TearDown() override {
    AppSettings::devMode = false;
    PageTest::TearDown();
  }
};

class ServicePage : public DeveloperPageTest {
 protected:
  ServiceConfig* open() { return openPage<ServiceConfig>("keypad", ConfigPage::osServiceCfg); }
};

TEST_F(ServicePage, ButtonsRunNothingAndShowTheLibrarysAnswer) {
  // A program that would leave a mark if anything ran it.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString mark = dir.filePath("ran");
  const QString program = dir.filePath("service.sh");
  {
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(mark).toUtf8());
  }
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  ServiceConfig* page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->objectName(), "ServiceConfig");
  auto* path = find<QLineEdit>(page, "servicePath");
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(path->text().isEmpty());
  EXPECT_EQ(path->placeholderText(), "Enter the path to the service binary");
  EXPECT_EQ(static_cast<OutlinedField*>(path->parentWidget())->label(), "Service Binary Path");

  for (const char* button : {"installService", "uninstallService"}) {
    SCOPED_TRACE(button);
    if (QString::fromLatin1(button) == "installService") QTest::keyClicks(path, program + "; touch " + mark);
    QTest::mouseClick(find<QPushButton>(page, button), Qt::LeftButton);
    settle();
    auto* message = find<QLabel>(page, "shortMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), kWindowsOnly);
    EXPECT_FALSE(QFile::exists(mark));
  }
  EXPECT_EQ(find<QPushButton>(page, "installService")->text(), "Install Service");
  EXPECT_EQ(find<QPushButton>(page, "uninstallService")->text(), "Uninstall Service");
  EXPECT_TRUE(find<QPushButton>(page, "installService")->isEnabled());
}

TEST_F(ServicePage, Screenshots) {
  ServiceConfig* page = open();
  ASSERT_NE(page, nullptr);
  QTest::mouseClick(find<QPushButton>(page, "installService"), Qt::LeftButton);
  for (const auto& [width, layout] : {std::pair{1200, "wide"}, std::pair{700, "narrow"}}) {
    window()->resize(width, 600);
    settle();
    shoot(window(), QStringLiteral("service_config_%1").arg(layout));
  }
}

class MeterPage : public DeveloperPageTest {
 protected:
  // A keypad whose LED record 0 starts with red 200, with a menu image
  // store of 4096 bytes of 0xFF. The store is not in its API list, so the
  // frame leaves its menu images alone.
  ZuviDevice plugKeypad(bool withLeds = true) {
    auto profile = zuvi::testing::small_keypad();
    if (withLeds) profile.tables[fw::kLeds].records[0][kFirstEntryRed] = 200;
    else profile.tables[fw::kLeds].records.clear();
    const ZuviDevice device = plugProfile(profile);
    stores = std::make_unique<zuvi::testing::AddressableStores>(firmware(0));
    stores->set_slot(kMenuAssets, 0, Bytes(kStoreSize, 0xFF));
    return device;
  }

  Meter* openMeter(const ZuviDevice& device) {
    frame = page_test::openFrame(device, ConfigPage::meter);
    Meter* page = page_test::loadedPage<Meter>(frame);
    settle();
    return page;
  }

  void click(Meter* page, const char* name) { QTest::mouseClick(find<QPushButton>(page, name), Qt::LeftButton); }

  std::size_t ledWrites() { return model(0).record_writes(fw::kLeds, 0); }

  // The data bytes of the menu store writes the device received.
  std::size_t menuBytesWritten() {
    std::size_t bytes = 0;
    for (const Bytes& write : writesOf(kMenuAssets))
      if (write.size() > 4) bytes += write.size() - 4;
    return bytes;
  }

  // The number of LED writes once no more are coming: what was in flight
  // when the meter stopped has arrived.
  std::size_t ledWritesAfterQuiet() {
    QTest::qWait(300);
    return ledWrites();
  }

  ConfigurationFrame* frame = nullptr;
  std::unique_ptr<zuvi::testing::AddressableStores> stores;
};

TEST_F(MeterPage, CpuUsageWritesRedZeroEvery200MsUntilStop) {
  const ZuviDevice device = plugKeypad();
  Meter* page = openMeter(device);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(find<QPushButton>(page, "stop")->text(), "STOP");
  EXPECT_EQ(find<QPushButton>(page, "cpuUsage")->text(), "CPU usage");
  EXPECT_EQ(find<QPushButton>(page, "clearMenuAssets")->text(), "Clear Menu Assets");
  const Bytes before = model(0).record(fw::kLeds, 0);
  EXPECT_EQ(ledWrites(), 0u);

  click(page, "cpuUsage");
  EXPECT_TRUE(page->meterRunning());
  EXPECT_TRUE(processUntil([&] { return ledWrites() >= 3; })) << "it keeps writing";
  Bytes expected = before;
  expected[kFirstEntryRed] = 0;
  EXPECT_EQ(model(0).record(fw::kLeds, 0), expected) << "only the first entry's red changes";

  // Pressing again restarts the one timer; STOP ends the writes.
  click(page, "cpuUsage");
  click(page, "stop");
  EXPECT_FALSE(page->meterRunning());
  const std::size_t stopped = ledWritesAfterQuiet();
  QTest::qWait(500);
  EXPECT_EQ(ledWrites(), stopped);

  // STOP with no timer running does nothing; the page stays usable.
  click(page, "stop");
  QTest::qWait(300);
  EXPECT_EQ(ledWrites(), stopped);
  EXPECT_FALSE(page->meterRunning());
  click(page, "cpuUsage");
  EXPECT_TRUE(processUntil([&] { return ledWrites() > stopped; }));
}

TEST_F(MeterPage, LeavingThePageStopsTheWrites) {
  const ZuviDevice device = plugKeypad();
  Meter* page = openMeter(device);
  ASSERT_NE(page, nullptr);
  click(page, "cpuUsage");
  ASSERT_TRUE(processUntil([&] { return ledWrites() >= 1; }));
  QPointer<QWidget> meter = page;
  frame->showPage(ConfigPage::keyConfig);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(meter.isNull());
  const std::size_t left = ledWritesAfterQuiet();
  QTest::qWait(500);
  EXPECT_EQ(ledWrites(), left);
}

// The meter writes faster than this device answers, so its writer is never
// idle: a save still answers once the writes asked before it are answered.
TEST_F(MeterPage, ASaveAnswersWhileTheMeterKeepsWriting) {
  const ZuviDevice device = plugKeypad();
  Meter* page = openMeter(device);
  ASSERT_NE(page, nullptr);
  firmware(0).delay_replies(std::chrono::milliseconds(250));
  click(page, "cpuUsage");
  ASSERT_TRUE(processUntil([&] { return ledWrites() >= 2; }));
  const auto save = DeviceList::work(device)->save();
  ASSERT_TRUE(processUntil([&] { return save.is_ready(); }));
  EXPECT_TRUE(save.get());
  EXPECT_TRUE(page->meterRunning());
  click(page, "stop");
  firmware(0).delay_replies(std::chrono::milliseconds(0));
}

// The meter runs while a profile is picked in the frame: from the switch on it
// writes the new profile's own LED record, never the one read on the first,
// which keeps its own.
TEST_F(MeterPage, APickedProfileGetsTheMeterOnItsOwnLedRecord) {
  const zuvi::testing::DeviceProfile keyboard = zuvi::testing::analog_keyboard();
  Bytes first = keyboard.tables.at(fw::kLeds).records[0];
  Bytes second = keyboard.other_profiles.at(0).at(fw::kLeds).records[0];
  first[kFirstEntryRed] = second[kFirstEntryRed] = 0;  // the meter's own colour byte
  ASSERT_NE(first, second);
  const ZuviDevice device = plugProfile(keyboard);
  Meter* page = openMeter(device);
  ASSERT_NE(page, nullptr);
  click(page, "cpuUsage");
  ASSERT_TRUE(processUntil([&] { return ledWrites() >= 1; }));
  QTest::mouseClick(frame->profileButtons()->buttons()[1], Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return frame->configuration().profile.value() == 1; }));
  const std::size_t switched = ledWrites();
  ASSERT_TRUE(processUntil([&] { return ledWrites() >= switched + 3; }));
  click(page, "stop");
  ledWritesAfterQuiet();

  ASSERT_EQ(model(0).selected_profile(), 1);
  EXPECT_EQ(working(0, fw::kLeds, 0), second);
  const auto received = firmware(0).received();
  const auto switchWritten = std::find_if(received.rbegin(), received.rend(), [](const auto& request) {
    return request.cmd == fw::kSystemInfo && !request.payload.empty();
  });
  ASSERT_NE(switchWritten, received.rend());
  for (auto request = switchWritten.base(); request != received.end(); ++request)
    if (request->cmd == fw::kLeds && !request->payload.empty()) {
      EXPECT_EQ(request->payload, second) << "the first profile's record";
    }

  QTest::mouseClick(frame->profileButtons()->buttons()[0], Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return model(0).selected_profile() == 0; }));
  EXPECT_EQ(working(0, fw::kLeds, 0), first);
}

TEST_F(MeterPage, ADeviceWithoutLedRecordsWritesNothingAndStaysUsable) {
  const ZuviDevice device = plugKeypad(/*withLeds=*/false);
  Meter* page = openMeter(device);
  ASSERT_NE(page, nullptr);
  click(page, "cpuUsage");
  EXPECT_TRUE(page->meterRunning());
  QTest::qWait(500);
  EXPECT_EQ(model(0).record_count(fw::kLeds), 0u);
  EXPECT_TRUE(writesOf(fw::kLeds).empty()) << "no LED record is written";
  click(page, "stop");
  EXPECT_FALSE(page->meterRunning());
}

TEST_F(MeterPage, ClearMenuAssetsWritesThePatternAfterConfirmation) {
  const ZuviDevice device = plugKeypad();
  Meter* page = openMeter(device);
  ASSERT_NE(page, nullptr);
  dialogs.answerNext([](QDialog* dialog) {
    EXPECT_EQ(dialog->objectName(), "clearMenuAssetsDialog");
    QTest::mouseClick(dialog->findChild<QPushButton*>("confirm"), Qt::LeftButton);
  });
  click(page, "clearMenuAssets");
  // The library writes whole 4096-byte blocks: the pattern, then zeros.
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && menuBytesWritten() >= kStoreSize; }));
  QTest::qWait(200);
  EXPECT_EQ(menuBytesWritten(), kStoreSize);
  const Bytes store = stores->slot(kMenuAssets, 0);
  const auto pattern = meter::menuAssetsTestPattern();
  EXPECT_TRUE(std::equal(pattern.begin(), pattern.end(), store.begin()));
  EXPECT_EQ(store[256], 0);
  EXPECT_EQ(store[512], 0);
  EXPECT_EQ(store[768], 0);
  EXPECT_EQ(store[1023], 255);
  EXPECT_TRUE(std::all_of(store.begin() + 1024, store.end(), [](std::uint8_t b) { return b == 0; }))
      << "exactly 1024 pattern bytes: none repeats past them";
}

TEST_F(MeterPage, CancellingClearMenuAssetsSendsNothing) {
  const ZuviDevice device = plugKeypad();
  Meter* page = openMeter(device);
  ASSERT_NE(page, nullptr);
  dialogs.answerNext([](QDialog* dialog) {
    QTest::mouseClick(dialog->findChild<QPushButton*>("cancel"), Qt::LeftButton);
  });
  click(page, "clearMenuAssets");
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
  QTest::qWait(300);
  EXPECT_EQ(menuBytesWritten(), 0u);
  EXPECT_EQ(stores->slot(kMenuAssets, 0), Bytes(kStoreSize, 0xFF));
}

TEST_F(MeterPage, AWriteStopsOnceThePageHasClosed) {
  const ZuviDevice device = plugKeypad();
  Meter* page = openMeter(device);
  ASSERT_NE(page, nullptr);
  firmware(0).delay_replies(std::chrono::milliseconds(30));
  dialogs.answerNext([](QDialog* dialog) {
    QTest::mouseClick(dialog->findChild<QPushButton*>("confirm"), Qt::LeftButton);
  });
  click(page, "clearMenuAssets");
  ASSERT_TRUE(processUntil([&] { return menuBytesWritten() > 0; }));
  frame->showPage(ConfigPage::keyConfig);
  QTest::qWait(1200);
  EXPECT_LT(menuBytesWritten(), kStoreSize) << "the transfer was told to stop";
  EXPECT_NE(stores->slot(kMenuAssets, 0)[kStoreSize - 1], 0) << "the end of the block is never reached";
  firmware(0).delay_replies(std::chrono::milliseconds(0));
}

TEST_F(MeterPage, Screenshots) {
  const ZuviDevice device = plugKeypad();
  Meter* page = openMeter(device);
  ASSERT_NE(page, nullptr);
  for (const auto& [width, layout] : {std::pair{1200, "wide"}, std::pair{900, "narrow"}}) {
    window()->resize(width, 800);
    settle();
    shoot(window(), QStringLiteral("meter_%1").arg(layout));
  }
  shootDialog("meter_clear_menu_assets_dialog", [page] {
    QTest::mouseClick(find<QPushButton>(page, "clearMenuAssets"), Qt::LeftButton);
    return page_test::openDialog("clearMenuAssetsDialog");
  });
}

}  // namespace
