// A device card while the firmware server is out of reach: it shows what it
// knows once the lookup has failed, never "Loading..." for good, and asks
// the server again quietly, at pauses that grow to a minute at most.
#include <QLabel>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>

#include "pages/page_harness.hpp"
#include "pages/firmware_server.hpp"
#include "pages/welcome/device_card.hpp"
#include "pages/welcome/device_list_widget.hpp"
#include "pages/welcome/welcome_page.hpp"
#include "services/device_list/device_list.hpp"
#include "services/firmware/firmware_site.hpp"
#include "services/firmware/firmware_upgrade_service.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_firmware/device_profiles.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::ZuviDevice;

// The keypad's description on the stable channel (its version is even).
const QString kDescription = QStringLiteral("/firmware/update/257/config.json");
const QByteArray kListsThePad =
    R"({"addr_len": 4, "data": [{"model": "Pad Four", "model_code": 1025, "version": 310, "file_path": "p.bin"}]})";

class OfflineCard : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AppSettings::devMode = false;
    installFirmwareSite(std::make_unique<ServerFirmwareSite>());
  }
  void TearDown() override {
    DeviceList::firstRemoteRetry = std::chrono::seconds(5);
    DeviceList::longestRemoteRetry = std::chrono::seconds(60);
    PageTest::TearDown();
    installFirmwareSite(nullptr);
  }
  DeviceCard* startWith(const char* product) {
    device = plug(product).front();
    page = static_cast<WelcomePage*>(show(new WelcomePage));
    return page->deviceList()->card(device.uuid);
  }
  static QString modelLine(DeviceCard* card) {
    auto* info = find<QLabel>(card, "infoText");
    return info ? info->text().section(u'\n', 0, 0) : QString();
  }
  bool shows(DeviceCard* card, const QString& line, int limitMs = 5000) {
    const bool shown = processUntil([&] { return modelLine(card) == line; }, limitMs);
    EXPECT_TRUE(shown) << "the card shows " << modelLine(card).toStdString();
    return shown;
  }

  ZuviDevice device;
  WelcomePage* page = nullptr;
};

// The emulated program's server: a closed port on the loopback interface.
TEST_F(OfflineCard, ARefusingServerLeavesTheModelTheDeviceReports) {
  AppSettings::firmwareServer = QStringLiteral("https://127.0.0.1:1/");
  AppSettings::devMode = true;  // the firmware icon shows, with its tip
  DeviceCard* card = startWith("keypad");
  ASSERT_TRUE(shows(card, "Model: 0x0401"));
  EXPECT_TRUE(card->connectionInfo()->remoteFailed);
  auto* icon = find<QToolButton>(card, "firmwareIcon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(QTextDocumentFragment::fromHtml(icon->toolTip()).toPlainText(), "Force upgrade 0.0.0");
  EXPECT_GT(DeviceList::untilRemoteRetry(device).count(), 0) << "the server is left alone for a while";
}

// A server that answers the connection and then nothing: the card shows
// what it knows once the lookup's time limit has passed.
TEST_F(OfflineCard, AServerThatNeverAnswersEndsInTheModelTheDeviceReportsWithinTheTimeLimit) {
  page_test::FirmwareServer server;
  server.serve(kDescription, {200, kListsThePad, std::nullopt, /*stall=*/true});
  DeviceCard* card = startWith("keypad");
  ASSERT_TRUE(shows(card, "Model: Loading..."));
  ASSERT_TRUE(shows(card, "Model: 0x0401", FirmwareUpgradeService::kRequestTimeLimitMs + 3000));
  EXPECT_EQ(server.requests(), QStringList{kDescription}) << "asked once, not again at once";
}

// A device whose model code is unknown says "Unknown".
TEST_F(OfflineCard, WithoutAModelCodeTheModelIsUnknown) {
  AppSettings::firmwareServer = QStringLiteral("https://127.0.0.1:1/");
  zuvi::testing::DeviceProfile profile = zuvi::testing::small_keypad();
  profile.serial = "NO-MODEL-CODE";
  profile.model_code = 0;
  device = plugProfile(profile);
  page = static_cast<WelcomePage*>(show(new WelcomePage));
  DeviceCard* card = page->deviceList()->card(device.uuid);
  // Without a model code the server is not asked at all.
  ASSERT_TRUE(shows(card, "Model: Unknown"));
}

// The server answers 404 until its description is there: every lookup is
// asked again after its pause, and the card then names the model.
TEST_F(OfflineCard, TheLookupIsAskedAgainQuietlyAndTheServersNameFollows) {
  DeviceList::firstRemoteRetry = std::chrono::milliseconds(50);
  DeviceList::longestRemoteRetry = std::chrono::milliseconds(200);
  page_test::FirmwareServer server;
  DeviceCard* card = startWith("keypad");
  ASSERT_TRUE(shows(card, "Model: 0x0401"));
  ASSERT_TRUE(processUntil([&] { return server.requests().size() >= 3; }));
  EXPECT_FALSE(card->isLoading()) << "a retry is quiet";
  EXPECT_EQ(modelLine(card), "Model: 0x0401");
  server.serve(kDescription, {200, kListsThePad});
  EXPECT_TRUE(shows(card, "Model: Pad Four"));
  const qsizetype asked = server.requests().size();
  page_test::settle();
  QTest::qWait(300);  // longer than the longest pause: nothing more is asked
  EXPECT_EQ(server.requests().size(), asked);
}

}  // namespace
