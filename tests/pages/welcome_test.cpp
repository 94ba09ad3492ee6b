// The start screen against the emulated products: a card per device that
// comes and goes with it, what the cards show, Unlock, Connect with the
// high-speed question and its wait for the writes on their way, the unsaved
// mark that moves nothing, the pages closing when the open device leaves, the
// card's loading with its retries and late answers, the order of the cards,
// what an empty screen says, the notice for devices that cannot be opened,
// the help link and version block beside the cards, and screenshots.
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QUrl>
#include <algorithm>

#include "l10n/app_locale.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/page_harness.hpp"
#include "pages/painted_text.hpp"
#include "pages/welcome/device_list_widget.hpp"
#include "pages/welcome/speed_upgrade_dialog.hpp"
#include "pages/welcome/welcome_page.hpp"
#include "services/device_list/device_access.hpp"
#include "services/device_list/device_list.hpp"
#include "services/settings/app_settings.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/navigation.hpp"
#include "widgets/common/popup_windows.hpp"
#include "zuvi/api/utility/safe_callback.hpp"

namespace {

using page_test::find;
using page_test::openDialog;
using page_test::processUntil;
using page_test::settle;
using page_test::UrlRecorder;
using page_test::ZuviDevice;
using zuvi::runtime::Promise;
using zuvi::runtime::Task;
namespace fw_cmd = zuvi::testing::fw_cmd;

class StartScreen : public page_test::PageTest {
 protected:
  WelcomePage* start() {
    page = static_cast<WelcomePage*>(show(new WelcomePage));
    return page;
  }
  DeviceCard* cardOf(const ZuviDevice& device) const { return page->deviceList()->card(device.uuid); }
  // Waits until the card shows its battery reading too (for screenshots).
  void batteryShown(const ZuviDevice& device) {
    EXPECT_TRUE(processUntil([&] {
      auto* battery = find<QLabel>(loaded(device), "batteryText");
      return battery && battery->isVisible();
    }));
  }
  // Waits until the card has its device's and the server's answers.
  DeviceCard* loaded(const ZuviDevice& device) {
    const bool done = processUntil([&] {
      DeviceCard* card = cardOf(device);
      return card && !card->isLoading() && card->connectionInfo() && card->connectionInfo()->remoteLoaded;
    });
    EXPECT_TRUE(done) << "the card did not load";
    settle();
    return cardOf(device);
  }
  // A tool tip as the user reads it (tips are set as rich text).
  static QString tip(const QWidget* widget) {
    return QTextDocumentFragment::fromHtml(widget->toolTip()).toPlainText().replace(QChar::Nbsp, u' ');
  }
  static QString text(QWidget* card, const char* name) {
    auto* label = find<QLabel>(card, name);
    return label ? label->text() : QString();
  }
  int requestsOf(std::size_t product, std::uint8_t cmd) {
    int count = 0;
    for (const auto& request : firmware(product).received()) count += request.cmd == cmd;
    return count;
  }
  // The devices of the cards as they stand on the screen, row by row.
  std::vector<ZuviDevice> shownInOrder() const {
    std::vector<DeviceCard*> cards = page->deviceList()->cards();
    std::sort(cards.begin(), cards.end(), [](const DeviceCard* a, const DeviceCard* b) {
      return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    std::vector<ZuviDevice> devices;
    for (DeviceCard* card : cards) devices.push_back(card->device());
    return devices;
  }
  // The device list as a program started now makes it: it knows no device
  // until it subscribes to the library, which then tells it of the devices
  // present, as the program's own subscription does. The subscription ends
  // with the guard.
  [[nodiscard]] std::shared_ptr<void> hearDevicesAsAtStart() {
    const std::vector<ZuviDevice> known = DeviceList::devices.value().value_or(std::vector<ZuviDevice>{});
    for (const ZuviDevice& device : known) DeviceList::onDeviceConnectonChanged(device.uuid, false);
    auto subscription = std::make_shared<zuvi::api::utility::SafeCallback2U128Bool>(
        zuvi::api::utility::create_safe_callback_u128_bool(
            answerAtOnce<zuvi::u128, bool>(&DeviceList::onDeviceConnectonChanged)));
    program_test::await(zuvi::api::zuvi_device::device::sub_connection_changed(*subscription));
    return std::shared_ptr<void>(nullptr, [subscription](void*) {
      program_test::await(zuvi::api::zuvi_device::device::unsub_connection_changed(*subscription));
    });
  }
  // Opens whatever Connect asks for as a plain page, as the frame will be.
  void openFramesAsPages() {
    QObject::connect(page, &WelcomePage::openRequested, page,
                     [this](ZuviDevice device, int modelCode, std::function<void()> closed) {
                       opened.push_back({device, modelCode});
                       auto* frame = new QWidget;
                       frame->setObjectName(QStringLiteral("frame"));
                       pushPage(frame, std::move(closed));
                     });
  }

  WelcomePage* page = nullptr;
  std::vector<std::pair<ZuviDevice, int>> opened;
};

TEST_F(StartScreen, EveryEmulatedProfileShowsItsCard) {
  const auto devices = plug("keypad,keyboard,lcd,locked");
  start();
  struct Expected {
    const char* product;
    const char* info;
    const char* button;
  };
  const Expected expected[] = {
      {"Zuvi Pad 4", "Model: Unknown\nFirmware Version: 0.1.36\nUSB Speed: 1000hz\n", "connectButton"},
      {"Zuvi Board 68HE", "Model: Unknown\nFirmware Version: 2.1.3\nUSB Speed: 1000hz\n", "connectButton"},
      {"Zuvi Screen Pad", "Model: Unknown\nFirmware Version: 0.2.2\nUSB Speed: 1000hz\n", "connectButton"},
      // Locked: it refuses its option record.
      {"Zuvi Pad 4", "Model: Unknown\nFirmware Version: 0.1.36\nUSB Speed: Unknown\n", "unlockButton"},
  };
  std::vector<DeviceCard*> inOrder;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    DeviceCard* card = loaded(devices[i]);
    ASSERT_NE(card, nullptr);
    inOrder.push_back(card);
    EXPECT_EQ(text(card, "productName"), expected[i].product);
    EXPECT_EQ(text(card, "infoText"), expected[i].info) << expected[i].product;
    EXPECT_NE(find<QPushButton>(card, expected[i].button), nullptr) << expected[i].product;
    EXPECT_EQ(find<QPushButton>(card, "upgradeButton"), nullptr);
    EXPECT_EQ(find<QPushButton>(card, "oldDriverButton"), nullptr);
    EXPECT_FALSE(find<QToolButton>(card, "firmwareIcon")->isVisible()) << "not in developer mode";
    EXPECT_NE(find<QWidget>(card, "batteryLevel"), nullptr) << "every profile reports its battery";
    const auto& info = *card->connectionInfo();
    EXPECT_EQ(info.modelCode, model(i).profile().model_code);
    EXPECT_EQ(info.pid, model(i).profile().product_id);
  }
  // In the order the device list holds them.
  std::vector<DeviceCard*> listed;
  for (const ZuviDevice& device : *DeviceList::devices.value()) listed.push_back(cardOf(device));
  EXPECT_EQ(page->deviceList()->cards(), listed);
  EXPECT_FALSE(find<QLabel>(page, "noDevices")->isVisible());
  EXPECT_EQ(requestsOf(0, fw_cmd::kSystem), 0) << "building a card changes nothing on the device";
}

TEST_F(StartScreen, CardsComeAndGoWithTheirDevicesAndKeepWhatTheyLoaded) {
  const auto devices = plug("keypad,keyboard");
  start();
  loaded(devices[0]);
  QPointer<DeviceCard> kept = loaded(devices[1]);
  const int generation = kept->loadGeneration();
  const int asked = requestsOf(1, fw_cmd::kOptions);

  // The keypad leaves, as the library reports it.
  DeviceList::onDeviceConnectonChanged(devices[0].uuid, false);
  ASSERT_TRUE(processUntil([&] { return cardOf(devices[0]) == nullptr; }));
  settle();
  ASSERT_FALSE(kept.isNull());
  EXPECT_EQ(cardOf(devices[1]), kept.data());
  EXPECT_EQ(kept->loadGeneration(), generation) << "the other card does not load again";
  EXPECT_EQ(requestsOf(1, fw_cmd::kOptions), asked);
  EXPECT_EQ(page->deviceList()->cards(), std::vector<DeviceCard*>{kept.data()});

  const auto later = plug("lcd");
  loaded(later[0]);
  EXPECT_EQ(page->deviceList()->cards(), (std::vector<DeviceCard*>{kept.data(), cardOf(later[0])}));

  DeviceList::onDeviceConnectonChanged(devices[1].uuid, false);
  DeviceList::onDeviceConnectonChanged(later[0].uuid, false);
  ASSERT_TRUE(processUntil([&] { return find<QLabel>(page, "noDevices")->isVisible(); }));
  EXPECT_TRUE(page->deviceList()->cards().empty());
}

// The cards stand in the order their devices appeared, which the device
// list keeps: a device found later comes last, and two of one product keep
// their places, whatever their names or uuids.
TEST_F(StartScreen, CardsStandInTheOrderTheirDevicesAppeared) {
  const auto first = plug("lcd,keypad");
  start();
  const auto second = plug("keyboard,locked");
  const std::vector<ZuviDevice> appeared{first[0], first[1], second[0], second[1]};
  ASSERT_EQ(*DeviceList::devices.value(), appeared);
  for (const auto& device : appeared) loaded(device);
  EXPECT_EQ(shownInOrder(), appeared);
}

// Started with devices plugged in, the program shows their cards in the
// order they were plugged in, at every start: the library tells of the
// devices present in the order it found them, not in that of their uuids,
// which are new at every start. A device plugged in later comes last.
TEST_F(StartScreen, CardsStandInTheOrderTheDevicesWerePluggedInWhenTheProgramStarts) {
  auto plugged = plug("keypad,locked,keyboard,lcd");
  // Uuids that ascend in the order plugged would hide an order by uuid: one
  // more device then.
  const auto byUuid = [](const ZuviDevice& a, const ZuviDevice& b) { return a.uuid < b.uuid; };
  while (std::is_sorted(plugged.begin(), plugged.end(), byUuid)) plugged.push_back(plug("keypad").front());
  const auto subscribed = hearDevicesAsAtStart();
  start();
  EXPECT_TRUE(processUntil([&] { return shownInOrder() == plugged; }));

  const auto later = plug("keyboard");
  std::vector<ZuviDevice> expected = plugged;
  expected.push_back(later[0]);
  for (const auto& device : expected) loaded(device);
  EXPECT_EQ(shownInOrder(), expected);
}

// Four cards in a 700 px window in Russian show whole, each as high as the
// tallest card's content, with no band of empty room.
TEST_F(StartScreen, FourCardsShowWholeInANarrowWindowInRussian) {
  const auto devices = plug("keypad,keyboard,lcd,locked");
  AppLocale::setLocate(QLocale(QStringLiteral("ru")));
  start();
  window()->resize(700, 800);
  for (const auto& device : devices) batteryShown(device);
  settle();
  int tallest = 0;
  for (DeviceCard* card : page->deviceList()->cards()) tallest = std::max(tallest, card->contentHeight());
  for (DeviceCard* card : page->deviceList()->cards()) {
    EXPECT_EQ(card->visibleRegion().boundingRect(), card->rect()) << text(card, "productName").toStdString();
    EXPECT_EQ(card->height(), tallest);
  }
  shoot(window(), QStringLiteral("start_screen_four_700_ru"));
  AppLocale::setLocate(std::nullopt);
}

TEST_F(StartScreen, ALockedDeviceUnlocksWithTheRightPasswordAndNotWithAWrongOne) {
  const auto devices = plug("locked");
  start();
  DeviceCard* card = loaded(devices[0]);
  ASSERT_NE(find<QPushButton>(card, "unlockButton"), nullptr);

  // Cancelled: nothing is sent.
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));  // a tap on the card
  ASSERT_TRUE(processUntil([] { return openDialog("deviceUnlockDialog") != nullptr; }));
  find<QPushButton>(openDialog("deviceUnlockDialog"), "cancel")->click();
  settle();
  EXPECT_EQ(requestsOf(0, fw_cmd::kUnlock), 0);
  EXPECT_EQ(cardOf(devices[0]), card);
  EXPECT_FALSE(card->isLoading());

  find<QPushButton>(card, "unlockButton")->click();
  ASSERT_TRUE(processUntil([] { return openDialog("deviceUnlockDialog") != nullptr; }));
  QPointer<QDialog> dialog = openDialog("deviceUnlockDialog");
  auto* field = find<QLineEdit>(dialog, "unlockPassword");
  auto* unlock = find<QPushButton>(dialog, "unlockButton");
  field->setText("wrong-one");
  unlock->click();
  ASSERT_TRUE(processUntil([&] { return !find<QLabel>(dialog, "passwordError")->text().isEmpty(); }));
  EXPECT_TRUE(model(0).locked());
  EXPECT_EQ(requestsOf(0, fw_cmd::kUnlock), 1);

  field->setText("zuvi1234");
  unlock->click();
  ASSERT_TRUE(processUntil([&] { return dialog.isNull() || !dialog->isVisible(); }));
  EXPECT_FALSE(model(0).locked());
  // The card asked the device again and now offers Connect.
  card = loaded(devices[0]);
  ASSERT_TRUE(processUntil([&] { return find<QPushButton>(cardOf(devices[0]), "connectButton") != nullptr; }));
  EXPECT_EQ(find<QPushButton>(cardOf(devices[0]), "unlockButton"), nullptr);
  EXPECT_EQ(cardOf(devices[0])->connectionInfo()->deviceInfo->api_list(), model(0).profile().api_list);
  EXPECT_EQ(text(cardOf(devices[0]), "infoText"),
            "Model: Unknown\nFirmware Version: 0.1.36\nUSB Speed: 1000hz\n");
}

TEST_F(StartScreen, SwitchingToHighSpeedWritesSavesAndRestartsTheDeviceAndOpensNothing) {
  const auto devices = plug("keyboard");
  start();
  openFramesAsPages();
  find<QPushButton>(loaded(devices[0]), "connectButton")->click();
  ASSERT_TRUE(processUntil([] { return openDialog("speedUpgradeDialog") != nullptr; }));
  QPointer<QDialog> asked = openDialog("speedUpgradeDialog");
  shootDialog(QStringLiteral("start_screen_speed_question"),
              [this] { return showSpeedUpgradeDialog(page, [](SpeedUpgradeDialogAction) {}); });
  ASSERT_TRUE(asked);
  const int restarts = model(0).restarts();
  find<QPushButton>(asked.data(), "switchSpeed")->click();
  ASSERT_TRUE(processUntil([&] { return model(0).restarts() > restarts; }));
  EXPECT_EQ(model(0).stored_record(fw_cmd::kOptions, 0).at(22), 1) << "1 is 8000 Hz, saved before the restart";
  // In this order: the option record, save, restart.
  std::vector<std::uint8_t> order;
  for (const auto& request : firmware(0).received())
    if (!request.payload.empty() &&
        (request.cmd == fw_cmd::kOptions || request.cmd == fw_cmd::kSave || request.cmd == fw_cmd::kSystem))
      order.push_back(request.cmd);
  EXPECT_EQ(order, (std::vector<std::uint8_t>{fw_cmd::kOptions, fw_cmd::kSave, fw_cmd::kSystem}));
  settle();
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(navigator()->currentWidget(), page);
}

TEST_F(StartScreen, NotNowOpensTheDeviceAndDontAskAgainIsRemembered) {
  const auto devices = plug("keypad");
  start();
  openFramesAsPages();
  auto connectAndAnswer = [&](const char* answer) {
    find<QPushButton>(loaded(devices[0]), "connectButton")->click();
    if (answer) {
      ASSERT_TRUE(processUntil([] { return openDialog("speedUpgradeDialog") != nullptr; }));
      find<QPushButton>(openDialog("speedUpgradeDialog"), answer)->click();
    }
    ASSERT_TRUE(processUntil([&] { return navigator()->currentWidget()->objectName() == "frame"; }));
    popPage(navigator()->currentWidget());
    settle();
  };
  connectAndAnswer("notNow");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, devices[0]);
  EXPECT_EQ(opened[0].second, model(0).profile().model_code);
  EXPECT_TRUE(AppSettings::useSpeedNotification);

  connectAndAnswer("dontAskAgain");
  EXPECT_FALSE(AppSettings::useSpeedNotification);
  EXPECT_EQ(AppSettings::asyncPrefs().value("useSpeedNotification").toBool(), false);

  connectAndAnswer(nullptr);  // asked no more
  EXPECT_EQ(opened.size(), 3u);
  EXPECT_EQ(model(0).record(fw_cmd::kOptions, 0).at(22), 0) << "the device keeps its rate";
}

// Connect waits for the writes still on their way to the device (its frame
// was left a moment ago): meanwhile the card shows the busy sign and what it
// waits for at its own height, following the work on its way without
// building the sign anew, and the clicks that follow open nothing more. Once
// the device has answered, one frame opens.
TEST_F(StartScreen, ConnectShowsWhatItWaitsForAndFurtherClicksOpenNothingMore) {
  AppSettings::useSpeedNotification = false;
  const auto devices = plug("keypad");
  start();
  openFramesAsPages();
  DeviceCard* card = loaded(devices[0]);
  const int height = card->height();
  firmware(0).hold_replies();
  DeviceList::work(devices[0])->addWrite(devices[0].set_device_name("Desk Pad", 32));
  ASSERT_TRUE(processUntil([&] { return !writesOf(fw_cmd::kDeviceName).empty(); }));
  auto* connect = find<QPushButton>(card, "connectButton");
  // Where the user clicks, whatever the card shows there.
  const QPoint place = connect->mapTo(card, connect->rect().center());
  const auto clickThere = [&] {
    QWidget* under = card->childAt(place);
    QTest::mouseClick(under ? under : card, Qt::LeftButton, {}, under ? under->mapFrom(card, place) : place);
    settle();
  };
  clickThere();
  auto* busy = find<QWidget>(card, "connectingIndicator");
  ASSERT_NE(busy, nullptr) << "the card shows that Connect works";
  EXPECT_TRUE(busy->isVisible());
  EXPECT_EQ(text(card, "connectingText"), "Waiting for the changes on their way to the device");
  EXPECT_EQ(card->height(), height);
  shoot(card, QStringLiteral("device_card_connecting"));
  // More work on its way: what the card waits for is told again, and the
  // busy sign is not built anew (the screenshot's themes built it).
  const QPointer<QWidget> sign = find<QWidget>(card, "connectingIndicator");
  DeviceList::work(devices[0])->addWrite(devices[0].set_device_name("Left", 32));
  settle();
  EXPECT_EQ(find<QWidget>(card, "connectingIndicator"), sign.data());
  EXPECT_EQ(text(card, "connectingText"), "Waiting for the changes on their way to the device");
  clickThere();
  clickThere();
  EXPECT_TRUE(opened.empty());

  firmware(0).release_replies();
  ASSERT_TRUE(processUntil([&] { return navigator()->currentWidget()->objectName() == "frame"; }));
  settle();
  EXPECT_EQ(opened.size(), 1u);
  popPage(navigator()->currentWidget());
  settle();
  EXPECT_NE(find<QPushButton>(card, "connectButton"), nullptr) << "the card is back as it was";
  EXPECT_EQ(find<QWidget>(card, "connectingIndicator"), nullptr);
  EXPECT_EQ(opened.size(), 1u);
}

// The unsaved mark has its room on every card: when it comes, no card
// grows and no Connect button moves, and its text shows whole, in every
// language.
TEST_F(StartScreen, TheUnsavedMarkMovesNothingAndShowsWholeInEveryLanguage) {
  const auto devices = plug("keypad,keyboard");
  start();
  window()->resize(1920, 1200);
  for (const auto& device : devices) batteryShown(device);
  const auto markUnsaved = [&](bool unsaved) {
    if (unsaved)
      DeviceList::hasUnsavedChanges.value()->insert(devices[1].uuid);
    else
      DeviceList::hasUnsavedChanges.value()->erase(devices[1].uuid);
    DeviceList::hasUnsavedChanges.notify();
    settle();
  };
  // Each card's height and where its Connect button stands.
  const auto places = [&] {
    std::vector<int> shown;
    for (const auto& device : devices) {
      auto* connect = find<QPushButton>(cardOf(device), "connectButton");
      const QPoint at = connect->mapTo(window(), QPoint(0, 0));
      shown.insert(shown.end(), {cardOf(device)->height(), at.x(), at.y()});
    }
    return shown;
  };
  const auto withoutBlanks = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
  for (const char* code : {"en", "es", "ru", "vi", "zh"}) {
    SCOPED_TRACE(code);
    AppLocale::setLocate(QLocale(QString::fromLatin1(code)));
    markUnsaved(false);
    const auto before = places();
    markUnsaved(true);
    auto* marker = find<QWidget>(cardOf(devices[1]), "unsavedMarker");
    ASSERT_TRUE(marker && marker->isVisible());
    EXPECT_EQ(places(), before);
    QString shown;
    for (QLabel* label : marker->findChildren<QLabel*>()) {
      if (label->text().isEmpty()) continue;
      for (const layout_audit::PaintedText& line : layout_audit::paintedTexts(label)) {
        EXPECT_TRUE(line.room.contains(line.box)) << line.text.toStdString() << " cut by the label's edges";
        shown += line.text;
      }
    }
    EXPECT_EQ(withoutBlanks(shown), withoutBlanks(AppL10n::of().has_unsaved_changes())) << "the whole text";
    if (QString::fromLatin1(code) == "ru") shoot(window(), QStringLiteral("start_screen_unsaved_ru"));
  }
  AppLocale::setLocate(std::nullopt);
}

TEST_F(StartScreen, WhenTheOpenDeviceLeavesItsPagesAndDialogsClose) {
  AppSettings::useSpeedNotification = false;
  const auto devices = plug("keypad,keyboard");
  start();
  openFramesAsPages();
  loaded(devices[1]);
  find<QPushButton>(loaded(devices[0]), "connectButton")->click();
  ASSERT_TRUE(processUntil([&] { return navigator()->currentWidget()->objectName() == "frame"; }));
  QWidget* frame = navigator()->currentWidget();
  auto* above = new QWidget;
  pushPage(above);
  QPointer<QDialog> dialog = showTextFieldDialog(above, "Name", "", {}, [](auto) {});
  settle();

  // Another device leaving changes nothing.
  DeviceList::onDeviceConnectonChanged(devices[1].uuid, false);
  settle();
  EXPECT_EQ(navigator()->currentWidget(), above);
  EXPECT_TRUE(dialog && dialog->isVisible());

  // The device left for its bootloader after an upgrade button: its
  // listeners still read the request, which ends with its leaving, and the
  // upgrade screen opens.
  DeviceList::session(devices[0])->pendingFirmwareChannel = FirmwareChannel::nightly;
  FirmwareChannel heardOnLeaving = FirmwareChannel::none;
  auto listener = std::make_shared<DeviceList::ConnectionListener>([&](DeviceList::ZuviDevice device, bool) {
    heardOnLeaving = DeviceList::session(device)->pendingFirmwareChannel;
  });
  DeviceList::addDeviceConnectionListener(devices[0], listener);
  DeviceList::onDeviceConnectonChanged(devices[0].uuid, false);
  ASSERT_TRUE(processUntil([&] { return dialog.isNull() || !dialog->isVisible(); }));
  // The pages above the start screen made way for the upgrade screen.
  EXPECT_EQ(navigator()->count(), 2);
  EXPECT_EQ(navigator()->currentWidget()->objectName(), "firmwareUpgradePage");
  EXPECT_EQ(navigator()->indexOf(frame), -1);
  EXPECT_EQ(heardOnLeaving, FirmwareChannel::nightly);
  EXPECT_EQ(DeviceList::session(devices[0]), nullptr) << "the request ends with the device's session";
}

// A connection-info service whose answers the test gives, when it wants.
class ControlledService : public ConnectionInfoService {
 public:
  std::vector<Promise<Answer>> gathers;
  std::vector<Promise<Answer>> remotes;
  std::vector<qint64> gatheredAtMs;
  std::optional<Answer> answerAtOnce;  // when set, every gathering answers this at once
  QElapsedTimer clock;

  ControlledService() { clock.start(); }
  Task<Answer> getDeviceConnectionInfo(ZuviDevice) override {
    gatheredAtMs.push_back(clock.elapsed());
    gathers.emplace_back();
    if (answerAtOnce) gathers.back().set(*answerAtOnce);
    return gathers.back().task();
  }
  Task<Answer> loadRemoteFirmwareInfo(DeviceConnectionInfo) override {
    remotes.emplace_back();
    return remotes.back().task();
  }
  void clearFirmwareConfigCache() override {}
};

DeviceConnectionInfo answered(const std::vector<std::uint8_t>& apis, const char* modelName = nullptr) {
  std::vector<std::uint8_t> bytes{0x01, 0x04, 100, 0, 0, 0, 1, 0, 100, 0, 12, 3};
  bytes.insert(bytes.end(), apis.begin(), apis.end());
  DeviceConnectionInfo info;
  info.supported = true;
  info.deviceInfo = zuvi::api::zuvi_device::structures::DeviceInfo::new_(
      zuvi::api::zuvi_device::byte_converter::RwBytes::new_(std::move(bytes)));
  info.version = 100;
  info.modelCode = 0x0401;
  if (modelName) {
    info.modelName = QString::fromLatin1(modelName);
    info.remoteLoaded = true;
  }
  return info;
}

class CardLoading : public StartScreen {
 protected:
  const std::chrono::milliseconds savedFailureMemory = DeviceList::failureMemory;
  void SetUp() override {
    StartScreen::SetUp();
    DeviceList::setConnectionInfoService(service);
  }
  void TearDown() override {
    DeviceCard::retryDelay = std::chrono::milliseconds(2000);
    DeviceList::failureMemory = savedFailureMemory;
    // Lookups the test left unanswered end, so no flow waits past the test.
    for (auto& gather : service->gathers) gather.set(zuvi::err(QString("test over")));
    for (auto& remote : service->remotes) remote.set(zuvi::err(QString("test over")));
    settle();
    StartScreen::TearDown();
  }
  std::shared_ptr<ControlledService> service = std::make_shared<ControlledService>();
};

TEST_F(CardLoading, AFailedLoadIsTriedAgainTwoSecondsLaterAndASuccessEndsIt) {
  const auto devices = plug("keypad");
  start();
  ASSERT_TRUE(processUntil([&] { return service->gathers.size() == 1; }));
  service->gathers[0].set(zuvi::err(QString("the device went quiet")));
  ASSERT_TRUE(processUntil([&] { return service->gathers.size() == 2; }, 4000));
  EXPECT_GE(service->gatheredAtMs[1] - service->gatheredAtMs[0], 1900);
  DeviceCard* card = cardOf(devices[0]);
  EXPECT_TRUE(card->isLoading());
  EXPECT_EQ(card->retryCount(), 1);
  shoot(card, QStringLiteral("device_card_loading"));

  service->gathers[1].set(answered(model(0).profile().api_list));
  ASSERT_TRUE(processUntil([&] { return !card->isLoading(); }));
  EXPECT_EQ(card->retryCount(), 0);
  EXPECT_NE(find<QPushButton>(card, "connectButton"), nullptr);
}

// A card has its loaded height from its first showing, and its Connect
// button stays where it first shows: nothing grows or moves under the
// pointer while the device's and the server's answers and the first battery
// reading come in.
TEST_F(CardLoading, ACardKeepsItsHeightAndItsConnectButtonItsPlaceFromItsFirstShowing) {
  const auto devices = plug("keypad");
  start();
  ASSERT_TRUE(processUntil([&] { return service->gathers.size() == 1; }));
  settle();
  DeviceCard* card = cardOf(devices[0]);
  ASSERT_TRUE(card->isLoading());
  const int firstHeight = card->height();

  service->gathers[0].set(answered(model(0).profile().api_list));
  ASSERT_TRUE(processUntil([&] { return find<QPushButton>(card, "connectButton") != nullptr; }));
  settle();
  EXPECT_EQ(card->height(), firstHeight) << "loaded";
  const auto connectPlace = [&] { return find<QPushButton>(card, "connectButton")->mapTo(window(), QPoint()); };
  const QPoint firstPlace = connectPlace();

  ASSERT_TRUE(processUntil([&] { return service->remotes.size() == 1; }));
  service->remotes[0].set(answered(model(0).profile().api_list, "Pad 4"));
  batteryShown(devices[0]);
  EXPECT_EQ(card->height(), firstHeight) << "with the server's facts and the battery reading";
  EXPECT_EQ(connectPlace(), firstPlace);
}

TEST_F(CardLoading, ThreeFailedRetriesEndTheLoadingWithNothingKnown) {
  DeviceCard::retryDelay = std::chrono::milliseconds(20);
  // A failure is remembered for less than a retry pause.
  DeviceList::failureMemory = std::chrono::milliseconds(10);
  service->answerAtOnce = ConnectionInfoService::Answer(zuvi::err(QString("the device went quiet")));
  const auto devices = plug("keypad");
  start();
  DeviceCard* card = cardOf(devices[0]);
  ASSERT_TRUE(processUntil([&] { return !card->isLoading(); }));
  QTest::qWait(200);
  EXPECT_EQ(service->gathers.size(), 4u) << "the first load and three retries";
  EXPECT_FALSE(card->connectionInfo());
  EXPECT_EQ(text(card, "infoText"), "Model: Unknown\nFirmware Version: 0.0.0\nUSB Speed: Unknown\n");
  auto* oldDriver = find<QPushButton>(card, "oldDriverButton");
  ASSERT_NE(oldDriver, nullptr);
  EXPECT_EQ(tip(oldDriver), "Device can't be upgraded");
  EXPECT_EQ(find<QPushButton>(card, "connectButton"), nullptr);
  shoot(card, QStringLiteral("device_card_nothing_known"));  // built anew in each theme

  UrlRecorder urls;
  find<QPushButton>(card, "oldDriverButton")->click();
  find<QPushButton>(page, "helpLink")->click();
  EXPECT_EQ(urls.opened, (QList<QUrl>{QUrl(AppSettings::oldDriverSite), QUrl(AppSettings::manualSite)}));
}

TEST_F(CardLoading, ACardTakenOffWhileItsRetryWaitsLoadsNoMore) {
  DeviceCard::retryDelay = std::chrono::milliseconds(300);
  service->answerAtOnce = ConnectionInfoService::Answer(zuvi::err(QString("the device went quiet")));
  const auto devices = plug("keypad");
  start();
  ASSERT_TRUE(processUntil([&] { return service->gathers.size() == 1; }));
  DeviceList::onDeviceConnectonChanged(devices[0].uuid, false);
  QTest::qWait(700);
  EXPECT_EQ(service->gathers.size(), 1u);
}

TEST_F(CardLoading, AnswersOfAnOlderLoadAreDropped) {
  const auto devices = plug("locked");
  start();
  ASSERT_TRUE(processUntil([&] { return service->gathers.size() == 1; }));
  service->gathers[0].set(answered({fw_cmd::kUnlock}));
  ASSERT_TRUE(processUntil([&] { return service->remotes.size() == 1; }));
  DeviceCard* card = cardOf(devices[0]);
  ASSERT_NE(find<QPushButton>(card, "unlockButton"), nullptr);

  // The user unlocks while the server lookup of the first load still runs.
  find<QPushButton>(card, "unlockButton")->click();
  ASSERT_TRUE(processUntil([] { return openDialog("deviceUnlockDialog") != nullptr; }));
  QPointer<QDialog> dialog = openDialog("deviceUnlockDialog");
  find<QLineEdit>(dialog, "unlockPassword")->setText("zuvi1234");
  find<QPushButton>(dialog, "unlockButton")->click();
  ASSERT_TRUE(processUntil([&] { return service->gathers.size() == 2; }));
  EXPECT_TRUE(card->isLoading());

  // The first load's lookup answers late: dropped.
  service->remotes[0].set(answered({fw_cmd::kUnlock}, "Stale"));
  settle();
  EXPECT_TRUE(card->isLoading());
  EXPECT_FALSE(card->connectionInfo()->modelName);

  service->gathers[1].set(answered(model(0).profile().api_list));
  ASSERT_TRUE(processUntil([&] { return service->remotes.size() == 2; }));
  EXPECT_NE(find<QPushButton>(card, "connectButton"), nullptr);
  service->remotes[1].set(answered(model(0).profile().api_list, "Fresh"));
  ASSERT_TRUE(processUntil([&] { return text(card, "infoText").startsWith("Model: Fresh\n"); }));
  EXPECT_EQ(DeviceList::deviceConnectionInfos.at({devices[0].uuid, false}).modelName, "Fresh")
      << "the late answer did not overwrite the newer one";
}

TEST_F(CardLoading, ABootloaderOffersTheUpgradeOnTheChannelOfItsFirmware) {
  DeviceConnectionInfo bootloader;
  bootloader.isBootloader = true;
  service->answerAtOnce = bootloader;
  const auto devices = plug("keypad");
  start();
  std::vector<bool> asked;
  QObject::connect(page, &WelcomePage::upgradeRequested, page,
                   [&](ZuviDevice, bool nightly, std::function<void()> closed) {
                     asked.push_back(nightly);
                     closed();
                   });
  ASSERT_TRUE(processUntil([&] { return service->remotes.size() == 1; }));
  DeviceCard* card = cardOf(devices[0]);
  EXPECT_EQ(find<QPushButton>(card, "connectButton"), nullptr);
  EXPECT_EQ(find<QPushButton>(card, "oldDriverButton"), nullptr);
  auto* upgrade = find<QPushButton>(card, "upgradeButton");
  ASSERT_NE(upgrade, nullptr);
  shoot(card, QStringLiteral("device_card_bootloader"));  // built anew in each theme
  find<QPushButton>(card, "upgradeButton")->click();
  settle();
  EXPECT_EQ(asked, std::vector<bool>{false});
  EXPECT_EQ(requestsOf(0, fw_cmd::kSystem), 0) << "the card itself sends the device nowhere";
}

TEST_F(StartScreen, DeveloperModeShowsTheIdsAndTheFirmwareIconOnEveryCard) {
  AppSettings::devMode = true;
  const auto devices = plug("keyboard");
  start();
  batteryShown(devices[0]);
  DeviceCard* card = loaded(devices[0]);
  EXPECT_EQ(text(card, "infoText"),
            "Model: Unknown\nFirmware Version: 2.1.3\nUSB Speed: 1000hz\nVID: 0x8089\nPID: 0x0168\nModelCode: 2152\n");
  auto* icon = find<QToolButton>(card, "firmwareIcon");
  ASSERT_TRUE(icon->isVisible());
  EXPECT_EQ(tip(icon), "Force upgrade 0.0.0");
  EXPECT_GE(icon->x(), card->width() - 10 - icon->width() - 1);
  auto* name = find<QLabel>(card, "productName");
  EXPECT_LT(name->mapTo(card, QPoint(name->width(), 0)).x(), icon->x()) << "the name keeps clear of the icon";
  shoot(window(), QStringLiteral("start_screen_developer_mode"));
}

TEST_F(StartScreen, ADeviceThatCannotBeOpenedIsNamedInsteadOfNoDevices) {
  start();
  EXPECT_TRUE(find<QLabel>(page, "noDevices")->isVisible());
  EXPECT_FALSE(find<QLabel>(page, "noAccess")->isVisible());
  DeviceAccess::blocked.set(std::vector<BlockedInterface>{{"/dev/hidraw3", 0x8089, 0x0101, "Permission denied"}});
  ASSERT_TRUE(processUntil([&] { return find<QLabel>(page, "noAccess")->isVisible(); }));
  EXPECT_FALSE(find<QLabel>(page, "noDevices")->isVisible());
  EXPECT_TRUE(find<QLabel>(page, "noAccess")->text().contains("70-zuvi-devices.rules"));
  shoot(window(), QStringLiteral("start_screen_no_access"));
  DeviceAccess::blocked.set(std::vector<BlockedInterface>{});
  ASSERT_TRUE(processUntil([&] { return find<QLabel>(page, "noDevices")->isVisible(); }));
  EXPECT_FALSE(find<QLabel>(page, "noAccess")->isVisible());
}

TEST_F(StartScreen, AnEmptyStartScreenSaysWhatToPlugInAndPointsToTheUdevNoticeInEveryLanguage) {
  start();
  auto* hint = find<QLabel>(page, "noDevicesHint");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  for (const char* code : {"en", "es", "ru", "vi", "zh"}) {
    AppLocale::setLocate(QLocale(QString::fromLatin1(code)));
    settle();
    EXPECT_EQ(hint->text(), AppL10n::of().no_devices_hint()) << code;
    EXPECT_TRUE(hint->text().contains("USB")) << code;
    EXPECT_TRUE(hint->text().contains("udev")) << code;
    for (int width : {1200, 600}) {
      window()->resize(width, 700);
      settle();
      EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << code << " at " << width << ": every line shows";
    }
  }
  AppLocale::setLocate(std::nullopt);
}

TEST_F(StartScreen, ScreenshotWithoutDevices) {
  start();
  shoot(window(), QStringLiteral("start_screen_none"));
  window()->resize(600, 700);
  shoot(window(), QStringLiteral("start_screen_none_narrow"));
}

TEST_F(StartScreen, TheHelpLinkAndTheVersionBlockNeverLieOverTheCards) {
  const auto devices = plug("keypad,keyboard,lcd");
  start();
  for (const auto& device : devices) loaded(device);
  auto* cards = find<QWidget>(page, "cardScroll");
  auto* help = find<QPushButton>(page, "helpLink");
  auto* version = find<QWidget>(page, "versionText");
  auto inPage = [this](const QWidget* widget) { return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size()); };
  for (int width : {1200, 1000, 760, 600, 420}) {
    window()->resize(width, 700);
    settle();
    SCOPED_TRACE(page->width());
    for (const QWidget* corner : {static_cast<QWidget*>(help), version}) {
      EXPECT_FALSE(inPage(corner).intersects(inPage(cards))) << corner->objectName().toStdString();
      EXPECT_TRUE(page->rect().contains(inPage(corner))) << corner->objectName().toStdString();
    }
    EXPECT_FALSE(inPage(help).intersects(inPage(version)));
    EXPECT_GE(help->width(), help->sizeHint().width()) << "the link is whole";
  }
  window()->resize(600, 700);
  shoot(window(), QStringLiteral("start_screen_three_600"));
}

// At the least width the start screen allows, the help link breaks between
// its words rather than lose its ends, in every language.
TEST_F(StartScreen, TheHelpLinkShowsWholeAtTheLeastWidthInEveryLanguage) {
  const auto devices = plug("keypad");
  start();
  loaded(devices[0]);
  auto* help = find<QPushButton>(page, "helpLink");
  const auto withoutBlanks = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
  for (const char* code : {"en", "es", "ru", "vi", "zh"}) {
    SCOPED_TRACE(code);
    AppLocale::setLocate(QLocale(QString::fromLatin1(code)));
    window()->resize(1, 700);  // held at the least width
    settle();
    ASSERT_LT(window()->width(), 700);
    QString shown;
    for (const layout_audit::PaintedText& line : layout_audit::paintedTexts(help)) {
      EXPECT_TRUE(line.room.contains(line.box)) << line.text.toStdString() << " cut by the link's edges";
      shown += line.text;
    }
    EXPECT_EQ(withoutBlanks(shown), withoutBlanks(AppL10n::of().document_url())) << "the whole text, no ellipsis";
    EXPECT_TRUE(page->rect().contains(QRect(help->mapTo(page, QPoint(0, 0)), help->size())));
  }
  shoot(window(), QStringLiteral("start_screen_least_width_zh"));
  AppLocale::setLocate(QLocale(QStringLiteral("ru")));
  settle();
  shoot(window(), QStringLiteral("start_screen_least_width_ru"));
  AppLocale::setLocate(std::nullopt);
}

TEST_F(StartScreen, CardsShowTheirContentFromTheTopAndScrollOnlyWhenTheyDoNotFit) {
  const auto devices = plug("keypad,keyboard,lcd");
  start();
  for (const auto& device : devices) batteryShown(device);
  for (DeviceCard* card : page->deviceList()->cards()) {
    EXPECT_LE(find<QLabel>(card, "productName")->mapTo(card, QPoint(0, 0)).y(), ui::kSpaceS)
        << "no empty band above the name";
    auto* connect = find<QPushButton>(card, "connectButton");
    EXPECT_EQ(connect->mapTo(card, QPoint(0, connect->height())).y(), card->height() - ui::kSpaceS)
        << "the button at the card's bottom";
  }

  // The area scrolls exactly as far as the last row and its margin need:
  // not at all while the cards fit (one row, two rows), else until the last
  // card shows whole.
  auto* scroll = find<QScrollArea>(page, "cardScroll");
  for (QSize size : {QSize(1200, 800), QSize(600, 800), QSize(1200, 300)}) {
    window()->resize(size);
    settle();
    int cardsBottom = 0;
    for (DeviceCard* card : page->deviceList()->cards()) cardsBottom = std::max(cardsBottom, card->geometry().bottom() + 1);
    const int needed = std::max(0, cardsBottom + ui::kSpaceM - scroll->viewport()->height());
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), needed) << size.width() << " x " << size.height();
  }
  EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "a row does not fit 300 high";
}

TEST_F(StartScreen, ScreenshotWithOneDevice) {
  const auto devices = plug("keypad");
  start();
  batteryShown(devices[0]);
  shoot(window(), QStringLiteral("start_screen_one"));
}

TEST_F(StartScreen, ScreenshotWithThreeDevices) {
  const auto devices = plug("keypad,keyboard,lcd");
  start();
  for (const auto& device : devices) batteryShown(device);
  DeviceList::hasUnsavedChanges.value()->insert(devices[1].uuid);
  DeviceList::hasUnsavedChanges.notify();
  ASSERT_TRUE(processUntil([&] {
    auto* marker = find<QWidget>(cardOf(devices[1]), "unsavedMarker");
    return marker && marker->isVisible();
  }));
  shoot(window(), QStringLiteral("start_screen_three"));
  // Narrower than a row of three: the cards wrap.
  window()->resize(600, 800);
  settle();
  EXPECT_GT(cardOf(devices[2])->y(), cardOf(devices[0])->y());
  shoot(window(), QStringLiteral("start_screen_three_narrow"));
}

}  // namespace
