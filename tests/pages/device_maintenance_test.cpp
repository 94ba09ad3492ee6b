// The maintenance buttons at the foot of the Device Options page and the
// device lock dialog, against the firmware model: factory reset asks first,
// reboot does not, clear calibration (developer mode, second-generation
// analog records) writes every key in order and shows how far it is while
// the window stays in use, a save clicked meanwhile stores every key, a
// profile the device switches to meanwhile keeps its own records, a
// calibration waiting for its keys is waited for (its Cancel beside the
// clearing) and then cleared too, and the lock dialog's rules, its error lines
// that move nothing, its records as the device receives them, a lock that
// survives a power cycle and a lock the device refuses. Screenshots of the
// buttons and the dialogs.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device_context/device_configuration.hpp"
#include "l10n/app_locale.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/analog_key/analog_key_config.hpp"
#include "pages/analog_key/calibration_run.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "pages/device_options/device_lock_dialog.hpp"
#include "pages/device_options/device_maintenance.hpp"
#include "pages/page_harness.hpp"
#include "services/device_list/device_list.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "support/log_capture.hpp"
#include "widgets/common/popup_windows.hpp"
#include "widgets/common/themed_button.hpp"

namespace {

using page_test::find;
using page_test::openDialog;
using page_test::processUntil;
using page_test::settle;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::testing::Bytes;
using zuvi::testing::FirmwareRequest;
namespace fw = zuvi::testing::fw_cmd;

constexpr std::size_t kMaxValueAt = 6;
constexpr std::size_t kTriggerAt = 12;  // an analog key's trigger level, µm

class DeviceMaintenancePage : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AppSettings::devMode = false;
  }
  void TearDown() override {
    delete page.data();
    config.reset();
    AppSettings::devMode = false;
    PageTest::TearDown();
  }

  // Reads the device as the configuration frame does and shows its
  // maintenance buttons.
  DeviceMaintenance* open(const ZuviDevice& device) {
    // The emulated link awaits a reply 300 ms: on a busy machine a reply can
    // come later and the read counts as failed, which leaves a frame loading.
    // The frame's own reads are not under test here, so a context that did
    // not load is opened again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      config = std::make_unique<DeviceConfiguration>(device);
      config->open();
      if (processUntil([&] { return config->loaded.value().value_or(false); })) break;
    }
    EXPECT_TRUE(config->loaded.value().value_or(false));
    auto* maintenance = new DeviceMaintenance(*config, [device] {
      return LatestWinsWriter::PerProfile{DeviceList::work(device)->profiles()->stamp(), {}};
    });
    page = maintenance;
    // The buttons at the foot of a page: a column over the page's width.
    auto* host = new QWidget;
    auto* column = new QVBoxLayout(host);
    column->addStretch();
    column->addWidget(maintenance);
    show(host);
    settle();
    return maintenance;
  }

  void click(const char* name) {
    auto* button = find<QAbstractButton>(page, name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }

  // The requests of one command the product received since `from`.
  std::vector<FirmwareRequest> requests(std::uint8_t cmd, std::size_t from = 0) {
    std::vector<FirmwareRequest> found;
    const auto all = firmware(0).received();
    for (std::size_t i = from; i < all.size(); ++i)
      if (all[i].cmd == cmd) found.push_back(all[i]);
    return found;
  }
  std::size_t receivedCount() { return firmware(0).received().size(); }
  // The analog records written since request `from`, by index.
  std::vector<std::uint8_t> analogWrites(std::size_t from) {
    std::vector<std::uint8_t> indices;
    for (const auto& request : requests(fw::kAnalogV2, from))
      if (!request.payload.empty()) indices.push_back(request.index);
    return indices;
  }
  // Every analog record holds what it held `before`, its calibration cleared.
  void expectEveryKeyCleared(const std::vector<Bytes>& before) {
    for (std::size_t key = 0; key < before.size(); ++key) {
      SCOPED_TRACE(key);
      Bytes expected = before[key];
      expected[kMaxValueAt] = expected[kMaxValueAt + 1] = 0;
      EXPECT_EQ(model(0).record(fw::kAnalogV2, std::uint8_t(key)), expected);
    }
  }
  // With the device's replies held: lets it answer what it holds, and waits
  // for the next request it receives.
  void answerHeld() {
    processUntil([&] { return firmware(0).replies_held() > 0; });
    const std::size_t before = receivedCount();
    firmware(0).send_held_replies();
    processUntil([&] { return receivedCount() > before; });
  }
  // Clicks Clear Calibration (its confirmation answered) with the device's
  // replies held and lets them through one at a time until `records` analog
  // records are written; where the device's requests stood before.
  std::size_t clearWithRepliesHeld(QAbstractButton* clear, std::size_t records) {
    const std::size_t from = receivedCount();
    firmware(0).hold_replies();
    QTest::mouseClick(clear, Qt::LeftButton);
    for (int i = 0; i < 200 && analogWrites(from).size() < records; ++i) answerHeld();
    return from;
  }
  QString clearingText(QWidget* root) const {
    auto* progress = find(root, "clearingProgress");
    return progress && progress->isVisible() ? find<QLabel>(progress, "clearingText")->text() : QString();
  }

  // The Device Options page in the device's frame, in developer mode, its
  // clear-calibration button in view; Reset will be clicked in the question.
  QAbstractButton* clearCalibrationInFrame(const ZuviDevice& device) {
    AppSettings::devMode = true;
    show(new QWidget);
    frame = page_test::openFrame(device, ConfigPage::deviceOption);
    if (!frame || !page_test::loadedPage<DevicePage>(frame)) return nullptr;
    auto* button = find<QAbstractButton>(frame->pageElement(), "clearCalibration");
    if (!button) return nullptr;
    find<QScrollArea>(frame->pageElement(), "optionsScroll")->ensureWidgetVisible(button);
    settle();
    dialogs.answerNext([](QDialog* dialog) { QTest::mouseClick(find<QAbstractButton>(dialog, "reset"), Qt::LeftButton); });
    return button;
  }

  // Replies come in the order of their requests: once a later request has
  // been answered, the lock's answer has reached the page's event queue.
  void awaitLockAnswer() {
    program_test::await(config->device().get_device_info());
    settle();
  }

  // Sets the lock through the dialog: types both fields and submits; waits
  // for the lock request and the page's handling of the answer.
  FirmwareRequest lockWith(const QString& password) {
    const std::size_t before = receivedCount();
    dialogs.answerNext([password](QDialog* dialog) {
      find<QLineEdit>(dialog, "lockPassword")->setText(password);
      find<QLineEdit>(dialog, "lockConfirmation")->setText(password);
      find<QAbstractButton>(dialog, "submitPassword")->click();
    });
    click("deviceLock");
    EXPECT_TRUE(processUntil([&] { return !requests(fw::kLock, before).empty(); }));
    awaitLockAnswer();
    const auto sent = requests(fw::kLock, before);
    return sent.empty() ? FirmwareRequest{} : sent.front();
  }

  QString shortMessage() const {
    auto* message = find<QLabel>(window(), "shortMessage");
    return message && !message->isHidden() ? message->text() : QString();
  }

  std::unique_ptr<DeviceConfiguration> config;
  QPointer<DeviceMaintenance> page;
  ConfigurationFrame* frame = nullptr;
};

Bytes ascii(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST_F(DeviceMaintenancePage, ButtonsAreRightAlignedErrorColouredAndLargeEnough) {
  AppSettings::devMode = true;
  auto* maintenance = open(plug("keyboard").front());
  const QStringList names{"factoryReset", "clearCalibration", "rebootDevice", "deviceLock"};
  int lastTop = -1;
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    auto* button = find<ThemedButton>(maintenance, name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->variant(), ButtonVariant::danger);
    EXPECT_GE(button->width(), 100);
    EXPECT_EQ(button->height(), 50);
    EXPECT_EQ(button->geometry().right(), maintenance->width() - 1);
    EXPECT_GT(button->y(), lastTop);
    lastTop = button->y();
  }
  const AppL10n texts = AppL10n::of();
  EXPECT_EQ(find<QAbstractButton>(maintenance, "factoryReset")->text(), texts.reset_to_factory_title());
  EXPECT_EQ(find<QAbstractButton>(maintenance, "clearCalibration")->text(), "Clear calibration");
  EXPECT_EQ(find<QAbstractButton>(maintenance, "rebootDevice")->text(), texts.reboot_device());
  EXPECT_EQ(find<QAbstractButton>(maintenance, "deviceLock")->text(), texts.device_lock_title());
  shoot(window(), "device_maintenance_keyboard_dev");
}

TEST_F(DeviceMaintenancePage, ClearCalibrationOnlyInDeveloperModeOnDevicesWithSecondGenerationRecords) {
  struct Case {
    const char* product;
    bool devMode;
    bool offered;
  };
  const Case cases[] = {{"keyboard", false, false}, {"keyboard", true, true}, {"keypad", true, false}};
  const auto devices = plug("keyboard,keypad");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.product) + (c.devMode ? " in developer mode" : ""));
    AppSettings::devMode = c.devMode;
    auto* maintenance = open(devices.at(std::string(c.product) == "keyboard" ? 0 : 1));
    EXPECT_EQ(find<QAbstractButton>(maintenance, "clearCalibration") != nullptr, c.offered);
    EXPECT_NE(find<QAbstractButton>(maintenance, "deviceLock"), nullptr);
    delete page.data();
    config.reset();
  }
}

TEST_F(DeviceMaintenancePage, FactoryResetAsksFirstAndRebootDoesNot) {
  open(plug("keypad").front());
  model(0).answer_system_commands(true);
  const Bytes options = model(0).record(fw::kOptions, 0);

  // Cancel sends nothing.
  std::size_t before = receivedCount();
  dialogs.answerNext([](QDialog* dialog) {
    EXPECT_EQ(dialog->objectName(), "factoryResetDialog");
    EXPECT_EQ(find<QLabel>(dialog, "question")->text(), AppL10n::of().reset_to_factory_warn_content());
    find<QAbstractButton>(dialog, "cancel")->click();
  });
  click("factoryReset");
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && !openDialog("factoryResetDialog"); }));
  QTest::qWait(100);
  EXPECT_TRUE(requests(fw::kSystem, before).empty());
  EXPECT_EQ(model(0).factory_resets(), 0);

  // Reset recovers the device: an edited record comes back as it was made.
  Bytes edited = options;
  edited.back() ^= 1;
  ASSERT_TRUE(config->device().set_optional_bytes(
      zuvi::api::zuvi_device::structures::OptionalBytes::new_(
          zuvi::api::zuvi_device::byte_converter::RwBytes::new_(edited))).get());
  ASSERT_NE(model(0).record(fw::kOptions, 0), options);
  dialogs.answerNext([](QDialog* dialog) { find<QAbstractButton>(dialog, "reset")->click(); });
  click("factoryReset");
  ASSERT_TRUE(processUntil([&] { return model(0).factory_resets() == 1; }));
  EXPECT_EQ(model(0).record(fw::kOptions, 0), options);
  EXPECT_FALSE(openDialog("factoryResetDialog"));

  // Reboot restarts the device at once, without a question.
  const int restarts = model(0).restarts();
  click("rebootDevice");
  ASSERT_TRUE(processUntil([&] { return model(0).restarts() == restarts + 1; }));
  EXPECT_EQ(model(0).factory_resets(), 1);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The question closes at Reset; below the button the run says how far it
// is, from the records' reading to the last key written, and ends in place.
TEST_F(DeviceMaintenancePage, ClearCalibrationWritesEveryKeyInOrderAndShowsHowFarItIs) {
  timing.reply_limit = std::chrono::seconds(30);
  AppSettings::devMode = true;
  const auto device = plug("keyboard").front();
  auto* maintenance = open(device);
  const std::size_t keys = model(0).record_count(fw::kAnalogV2);
  ASSERT_EQ(keys, 68u);
  std::vector<Bytes> before;
  for (std::size_t key = 0; key < keys; ++key) before.push_back(model(0).record(fw::kAnalogV2, std::uint8_t(key)));
  ASSERT_FALSE(unsaved(device));
  auto* button = find<QAbstractButton>(maintenance, "clearCalibration");
  const QRect buttonPlace = button->geometry();
  const QRect rebootPlace = find(maintenance, "rebootDevice")->geometry();

  const std::size_t from = receivedCount();
  firmware(0).hold_replies();
  dialogs.answerNext([&](QDialog* dialog) {
    EXPECT_EQ(find<QLabel>(dialog, "question")->text(), "Are you sure you want to clear all analog key calibration?");
    QTest::mouseClick(find<QAbstractButton>(dialog, "reset"), Qt::LeftButton);
  });
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && !openDialog("clearCalibrationDialog"); }));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the window stays in use";
  EXPECT_EQ(clearingText(maintenance), "Clearing calibration: reading the keys");
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(button->geometry(), buttonPlace);
  EXPECT_EQ(find(maintenance, "rebootDevice")->geometry(), rebootPlace) << "the progress moves nothing";

  for (int i = 0; i < 200 && analogWrites(from).empty(); ++i) answerHeld();
  ASSERT_EQ(analogWrites(from).size(), 1u);
  EXPECT_EQ(clearingText(maintenance), "Clearing calibration: 0 of 68 keys");
  answerHeld();
  ASSERT_TRUE(processUntil([&] { return clearingText(maintenance) == "Clearing calibration: 1 of 68 keys"; }));
  firmware(0).release_replies();
  ASSERT_TRUE(processUntil([&] { return clearingText(maintenance).isEmpty(); }, 20000));
  EXPECT_TRUE(button->isEnabled());

  const std::vector<std::uint8_t> indices = analogWrites(from);
  ASSERT_EQ(indices.size(), keys);
  for (std::size_t key = 0; key < keys; ++key) EXPECT_EQ(indices[key], key);
  expectEveryKeyCleared(before);
  EXPECT_TRUE(unsaved(device));
  EXPECT_TRUE(shortMessage().isEmpty()) << shortMessage().toStdString();
}

// Clear Calibration reads the keys once the writes asked before it are
// answered: a trigger level typed just before stays, and every write the
// page had still waiting goes before the run's.
TEST_F(DeviceMaintenancePage, ClearCalibrationGoesAfterTheWritesAskedBeforeIt) {
  timing.reply_limit = std::chrono::seconds(30);
  AppSettings::devMode = true;
  const auto device = plug("keyboard").front();
  auto* maintenance = open(device);
  const auto typed = page_test::writeTriggerLevels(device, config->analogKeyInfoVer(), 0, {1000, 1200, 1234},
                                                   [&] { firmware(0).hold_replies(); });
  dialogs.answerNext([](QDialog* dialog) { QTest::mouseClick(find<QAbstractButton>(dialog, "reset"), Qt::LeftButton); });
  QTest::mouseClick(find<QAbstractButton>(maintenance, "clearCalibration"), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && !clearingText(maintenance).isEmpty(); }));
  firmware(0).release_replies();
  ASSERT_TRUE(processUntil([&] { return clearingText(maintenance).isEmpty(); }, 20000));
  const Bytes record = model(0).record(fw::kAnalogV2, 0);
  EXPECT_EQ(record.at(kMaxValueAt) | record.at(kMaxValueAt + 1) << 8, 0) << "the calibration is cleared";
  EXPECT_EQ(record.at(kTriggerAt) | record.at(kTriggerAt + 1) << 8, 1234) << "the level typed last stays";
}

// The device leaves during the run: the run ends, its progress goes, and
// the keys it could not write are named.
TEST_F(DeviceMaintenancePage, ClearCalibrationEndsInPlaceWhenTheDeviceLeaves) {
  AppSettings::devMode = true;
  const auto device = plug("keyboard").front();
  auto* maintenance = open(device);
  auto* button = find<QAbstractButton>(maintenance, "clearCalibration");
  const std::size_t from = receivedCount();
  firmware(0).hold_replies();
  dialogs.answerNext([](QDialog* dialog) { QTest::mouseClick(find<QAbstractButton>(dialog, "reset"), Qt::LeftButton); });
  QTest::mouseClick(button, Qt::LeftButton);
  for (int i = 0; i < 200 && analogWrites(from).size() < 3; ++i) answerHeld();
  ASSERT_EQ(analogWrites(from).size(), 3u);
  unplug(0);
  ASSERT_TRUE(processUntil([&] { return clearingText(maintenance).isEmpty(); }, 10000));
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(shortMessage(), "Clear calibration: 66 of 68 keys were not written");
}

// Save clicked in the frame while the records go out waits for the last one.
TEST_F(DeviceMaintenancePage, ASaveClickedDuringClearCalibrationStoresEveryKey) {
  timing.reply_limit = std::chrono::seconds(30);
  const auto device = plug("keyboard").front();
  QAbstractButton* clear = clearCalibrationInFrame(device);
  ASSERT_NE(clear, nullptr);
  const std::size_t keys = model(0).record_count(fw::kAnalogV2);
  const std::size_t from = clearWithRepliesHeld(clear, 1);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && !openDialog("clearCalibrationDialog"); }));
  ASSERT_FALSE(analogWrites(from).empty());
  // The page built again in another language shows the run and starts none.
  const QPointer<QAbstractButton> first(clear);
  AppLocale::setLocate(QLocale(QStringLiteral("ru")));
  settle();
  AppLocale::setLocate(std::nullopt);
  settle();
  EXPECT_FALSE(first);
  clear = find<QAbstractButton>(frame->pageElement(), "clearCalibration");
  ASSERT_NE(clear, nullptr);
  EXPECT_FALSE(clear->isEnabled());
  EXPECT_EQ(clearingText(frame), "Clearing calibration: 0 of 68 keys");
  QTest::mouseClick(frame->sideMenu()->saveButton(), Qt::LeftButton);
  firmware(0).release_replies();
  ASSERT_TRUE(processUntil([&] { return analogWrites(from).size() == keys && !unsaved(device); }, 20000));
  for (std::uint8_t key : {std::uint8_t(0), std::uint8_t(keys - 1)}) {
    SCOPED_TRACE(int(key));
    const Bytes record = model(0).stored_record(fw::kAnalogV2, key);
    EXPECT_EQ(record.at(kMaxValueAt), 0);
    EXPECT_EQ(record.at(kMaxValueAt + 1), 0);
  }
  EXPECT_TRUE(clearingText(frame).isEmpty());
}

// The device switches profile by itself (its profile key) during the run:
// the records read on the first profile stay out of the second, whose keys
// keep their calibration, and the user is told.
TEST_F(DeviceMaintenancePage, ClearCalibrationKeepsTheProfileItStartedOn) {
  timing.reply_limit = std::chrono::seconds(30);
  zuvi::testing::DeviceProfile profile = zuvi::testing::analog_keyboard();
  profile.keep_per_profile(fw::kAnalogV2);
  const auto device = plugProfile(profile);
  QAbstractButton* clear = clearCalibrationInFrame(device);
  ASSERT_NE(clear, nullptr);
  const std::size_t keys = model(0).record_count(fw::kAnalogV2);
  const std::size_t from = clearWithRepliesHeld(clear, 3);
  ASSERT_EQ(analogWrites(from).size(), 3u);
  model(0).switch_profile(1);
  ASSERT_TRUE(processUntil([&] { return frame->configuration().profile.value() == 1; }));
  firmware(0).release_replies();
  ASSERT_TRUE(page_test::toldOfDroppedEdits(frame));
  ASSERT_TRUE(processUntil([&] { return clearingText(frame).isEmpty(); }));
  settle();

  EXPECT_EQ(analogWrites(from).size(), 3u) << "no record of the first profile goes into the second";
  const auto maxValue = [&](std::uint8_t key) {
    const Bytes record = model(0).record(fw::kAnalogV2, key);
    return record.at(kMaxValueAt) | record.at(kMaxValueAt + 1) << 8;
  };
  for (std::uint8_t key = 0; key < keys; ++key) EXPECT_EQ(maxValue(key), 3400) << "profile 2, key " << int(key);
  model(0).switch_profile(0);
  for (std::uint8_t key = 0; key < keys; ++key)
    EXPECT_EQ(maxValue(key), key < 3 ? 0 : 3400) << "profile 1, key " << int(key);
}

// Clear Calibration clicked while a calibration started on the analog key
// page waits for Q and W, key by key: the clearing waits for it and says
// so, with the calibration's Cancel beside it, and writes nothing
// meanwhile. However the calibration ends, its keys pressed in turn or that
// Cancel, the clearing then clears every key: none keeps a calibration, none
// calibrates, and nothing waits for a key the device no longer calibrates.
class ClearingDuringACalibration : public DeviceMaintenancePage {
 protected:
  static constexpr std::uint8_t kQ = 16, kW = 17;
  enum class Ending { keysPressed, cancelled };

  void clearDuringTheCalibration(Ending ending) {
    timing.reply_limit = std::chrono::seconds(30);
    AppSettings::devMode = true;
    show(new QWidget);
    window()->resize(1200, 900);
    const auto device = plug("keyboard").front();
    frame = page_test::openFrame(device, ConfigPage::analogkeyConfig);
    auto* analog = page_test::loadedPage<AnalogKeyConfig>(frame);
    ASSERT_NE(analog, nullptr);
    settle();
    const std::size_t keys = model(0).record_count(fw::kAnalogV2);
    std::vector<Bytes> before;
    for (std::size_t key = 0; key < keys; ++key) before.push_back(model(0).record(fw::kAnalogV2, std::uint8_t(key)));
    ASSERT_TRUE(page_test::startCalibration(analog, {kQ, kW}));
    ASSERT_TRUE(processUntil([&] { return model(0).any_calibrating(); }));

    ASSERT_TRUE(page_test::clickThroughTheWindow(find<QWidget>(frame->sideMenu(), "DeviceOptionsEntry")));
    ASSERT_TRUE(processUntil([&] { return frame->currentPage() == ConfigPage::deviceOption; }));
    ASSERT_NE(page_test::loadedPage<DevicePage>(frame), nullptr);
    auto* clear = find<QAbstractButton>(frame->pageElement(), "clearCalibration");
    ASSERT_NE(clear, nullptr);
    find<QScrollArea>(frame->pageElement(), "optionsScroll")->ensureWidgetVisible(clear);
    settle();
    const std::size_t from = receivedCount();
    dialogs.answerNext([](QDialog* dialog) { QTest::mouseClick(find<QAbstractButton>(dialog, "reset"), Qt::LeftButton); });
    ASSERT_TRUE(page_test::clickThroughTheWindow(clear));
    ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && !clearingText(frame).isEmpty(); }));
    processUntil([&] { return !analogWrites(from).empty(); }, 500);
    EXPECT_EQ(analogWrites(from), std::vector<std::uint8_t>{}) << "the clearing did not wait for the calibration";
    EXPECT_EQ(clearingText(frame), "Clearing calibration: waiting for the calibration to end");
    QPointer<QAbstractButton> cancel = find<QAbstractButton>(frame->pageElement(), "cancelCalibration");
    EXPECT_TRUE(cancel && cancel->isVisible()) << "the calibration's Cancel is in reach";
    EXPECT_FALSE(find<QWidget>(frame->pageElement(), "clearingBar")->isVisible()) << "nothing is cleared yet";
    if (ending == Ending::cancelled) shoot(window(), "clear_calibration_waiting_for_a_calibration");

    if (ending == Ending::keysPressed) {
      const auto pressed = pressTheCalibratedKeys(0, device);
      EXPECT_TRUE(pressed) << "the calibration waits for a key the device no longer calibrates";
      if (pressed) {
        EXPECT_EQ(*pressed, (std::vector<int>{kQ, kW}));
      }
    } else {
      // The buttons are built again in each theme of the screenshot.
      cancel = find<QAbstractButton>(frame->pageElement(), "cancelCalibration");
      ASSERT_TRUE(cancel && cancel->isVisible());
      ASSERT_TRUE(page_test::clickThroughTheWindow(cancel));
    }
    EXPECT_TRUE(processUntil([&] { return clearingText(frame).isEmpty(); }, 20000));
    EXPECT_EQ(CalibrationRun::of(device), nullptr);
    EXPECT_FALSE(model(0).any_calibrating());
    expectEveryKeyCleared(before);
    EXPECT_TRUE(unsaved(device));
    EXPECT_TRUE(shortMessage().isEmpty()) << shortMessage().toStdString();
  }
};

TEST_F(ClearingDuringACalibration, TheKeysPressedInTurnThenEveryKeyIsCleared) {
  clearDuringTheCalibration(Ending::keysPressed);
}

TEST_F(ClearingDuringACalibration, TheCalibrationsCancelBesideTheClearingThenEveryKeyIsCleared) {
  clearDuringTheCalibration(Ending::cancelled);
}

TEST_F(DeviceMaintenancePage, LockDialogAcceptsWhatTheLibraryAccepts) {
  struct Case {
    const char* what;
    QString password;
    QString confirmation;
    bool passwordError;
    bool confirmationError;
    bool submit;
  };
  const QString valid = "open sesame";
  const Case cases[] = {
      {"empty", "", "", false, false, false},
      {"two characters", "ab", "ab", true, false, false},
      {"three characters", "abc", "abc", true, false, false},
      {"four characters", "abcd", "abcd", false, false, true},
      {"32 characters", QString(32, 'x'), QString(32, 'x'), false, false, true},
      {"33 characters", QString(33, 'x'), QString(33, 'x'), true, false, false},
      {"non-ASCII first", QString::fromUtf8("éabcd"), QString::fromUtf8("éabcd"), true, false, false},
      {"non-ASCII inside", QString::fromUtf8("ab中cd"), QString::fromUtf8("ab中cd"), true, false, false},
      {"non-ASCII last", QString::fromUtf8("abcd€"), QString::fromUtf8("abcd€"), true, false, false},
      {"a control character", "abc\tdef", "abc\tdef", true, false, false},
      {"delete", QString("abcd") + QChar(0x7F), QString("abcd") + QChar(0x7F), true, false, false},
      {"space and tilde", " ab~ ", " ab~ ", false, false, true},
      {"no confirmation yet", valid, "", false, false, false},
      {"half confirmed", valid, "open", false, true, false},
      {"other case", valid, "Open sesame", false, true, false},
      {"confirmed", valid, valid, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<DeviceLockResult> result;
    QPointer<QDialog> dialog = showDeviceLockDialog(window(), [&](DeviceLockResult r) { result = r; });
    settle();
    find<QLineEdit>(dialog, "lockPassword")->setText(c.password);
    find<QLineEdit>(dialog, "lockConfirmation")->setText(c.confirmation);
    EXPECT_EQ(!find<QLabel>(dialog, "lockPasswordError")->text().isEmpty(), c.passwordError);
    EXPECT_EQ(!find<QLabel>(dialog, "lockConfirmationError")->text().isEmpty(), c.confirmationError);
    EXPECT_EQ(find<QAbstractButton>(dialog, "submitPassword")->isEnabled(), c.submit);
    EXPECT_TRUE(find<QAbstractButton>(dialog, "removePassword")->isEnabled());
    dialog->close();
    settle();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->action, DeviceLockAction::cancel);
    EXPECT_FALSE(result->password);
  }
}

// Typing, as the errors come and go, moves neither the confirmation field
// nor a button, nor grows the dialog.
TEST_F(DeviceMaintenancePage, TheLockDialogsErrorsMoveNothing) {
  QPointer<QDialog> dialog = showDeviceLockDialog(window(), [](DeviceLockResult) {});
  settle();
  auto* password = find<QLineEdit>(dialog, "lockPassword");
  auto* confirmation = find<QLineEdit>(dialog, "lockConfirmation");
  const QRect size = dialog->geometry();
  const auto places = [&] {
    std::vector<QPoint> at;
    for (QWidget* widget : {static_cast<QWidget*>(confirmation), find<QWidget>(dialog, "removePassword"),
                            find<QWidget>(dialog, "submitPassword")})
      at.push_back(widget->mapToGlobal(QPoint()));
    return at;
  };
  const auto before = places();
  QTest::keyClicks(password, "ab");  // too short
  QTest::keyClicks(confirmation, "x");  // not the password
  settle();
  EXPECT_EQ(find<QLabel>(dialog, "lockPasswordError")->text(), AppL10n::of().device_lock_password_invalid());
  EXPECT_EQ(find<QLabel>(dialog, "lockConfirmationError")->text(), AppL10n::of().device_lock_password_not_match());
  EXPECT_EQ(dialog->geometry(), size);
  EXPECT_EQ(places(), before);
  dialog->close();
}

TEST_F(DeviceMaintenancePage, EnterMovesOnInThePasswordAndSubmitsFromTheConfirmation) {
  std::optional<DeviceLockResult> result;
  QPointer<QDialog> dialog = showDeviceLockDialog(window(), [&](DeviceLockResult r) { result = r; });
  settle();
  auto* password = find<QLineEdit>(dialog, "lockPassword");
  auto* confirmation = find<QLineEdit>(dialog, "lockConfirmation");
  EXPECT_EQ(dialog->focusWidget(), password);
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(confirmation->echoMode(), QLineEdit::Password);

  // Enter in the password only moves on, also when both fields would submit.
  QTest::keyClicks(password, "letmein");
  confirmation->setText("letmein");
  QTest::keyClick(password, Qt::Key_Return);
  settle();
  EXPECT_EQ(dialog->focusWidget(), confirmation);
  ASSERT_TRUE(dialog && dialog->isVisible());
  EXPECT_FALSE(result);

  // Enter in the confirmation does nothing while Submit is disabled ...
  confirmation->setText("letmeout");
  QTest::keyClick(confirmation, Qt::Key_Return);
  settle();
  ASSERT_TRUE(dialog && dialog->isVisible());
  EXPECT_FALSE(result);

  // ... and submits once it is enabled.
  confirmation->setText("letmein");
  QTest::keyClick(confirmation, Qt::Key_Enter);
  settle();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->action, DeviceLockAction::submit);
  EXPECT_EQ(result->password, "letmein");
  EXPECT_TRUE(!dialog || !dialog->isVisible());
}

TEST_F(DeviceMaintenancePage, TheDeviceReceivesTheSetAndRemoveRecords) {
  open(plug("keypad").front());

  const FirmwareRequest set = lockWith("w0rd");
  EXPECT_EQ(set.status, 4);
  EXPECT_EQ(set.payload, (Bytes{'w', '0', 'r', 'd', 0}));
  EXPECT_EQ(shortMessage(), QString());

  // Remove Password whatever the fields hold.
  const std::size_t before = receivedCount();
  dialogs.answerNext([](QDialog* dialog) {
    find<QLineEdit>(dialog, "lockPassword")->setText("x");
    find<QLineEdit>(dialog, "lockConfirmation")->setText("y");
    find<QAbstractButton>(dialog, "removePassword")->click();
  });
  click("deviceLock");
  ASSERT_TRUE(processUntil([&] { return !requests(fw::kLock, before).empty(); }));
  awaitLockAnswer();
  const FirmwareRequest removal = requests(fw::kLock, before).front();
  EXPECT_EQ(removal.status, 4);
  EXPECT_EQ(removal.payload, (Bytes{1, 0, 0, 0, 0}));
  EXPECT_FALSE(openDialog("deviceLockDialog"));

  // The device kept no password: it comes up unlocked.
  ASSERT_TRUE(config->device().save_all().get());
  model(0).power_cycle();
  EXPECT_FALSE(model(0).locked());
}

// The longest password, typed key by key into both dialogs: 32 characters
// lock the device and, after a power cycle, open it again; a 33rd typed in
// either dialog makes the password invalid.
TEST_F(DeviceMaintenancePage, ALongestPasswordLocksTheDeviceAcrossAPowerCycle) {
  const auto device = plug("keypad").front();
  open(device);
  const QString password = "The quick brown fox jumps over 3";
  ASSERT_EQ(password.size(), 32);

  const std::size_t before = receivedCount();
  dialogs.answerNext([password](QDialog* dialog) {
    auto* submit = find<QAbstractButton>(dialog, "submitPassword");
    for (const char* field : {"lockPassword", "lockConfirmation"}) {
      QTest::keyClicks(find<QLineEdit>(dialog, field), password + "!");
      EXPECT_FALSE(submit->isEnabled()) << field << ": 33 characters";
      QTest::keyClick(find<QLineEdit>(dialog, field), Qt::Key_Backspace);
    }
    EXPECT_TRUE(find<QLabel>(dialog, "lockPasswordError")->text().isEmpty());
    ASSERT_TRUE(submit->isEnabled());
    QTest::mouseClick(submit, Qt::LeftButton);
  });
  click("deviceLock");
  ASSERT_TRUE(processUntil([&] { return !requests(fw::kLock, before).empty(); }));
  awaitLockAnswer();
  Bytes expected = ascii(password.toStdString());
  expected.push_back(0);
  EXPECT_EQ(requests(fw::kLock, before).front().payload, expected);
  EXPECT_EQ(shortMessage(), QString());

  ASSERT_TRUE(program_test::await(DeviceList::work(device)->save()));
  model(0).power_cycle();
  ASSERT_TRUE(model(0).locked());

  std::optional<UnlockOutcome> outcome;
  QPointer<QDialog> dialog = showDeviceUnlockDialog(
      window(), [device](zuvi::api::zuvi_device::structures::StringContent record) { return device.unlock_device(std::move(record)); },
      [&](UnlockOutcome answer) { outcome = answer; });
  settle();
  auto* field = find<QLineEdit>(dialog, "unlockPassword");
  auto* unlock = find<QAbstractButton>(dialog, "unlockButton");
  QTest::keyClicks(field, password + "!");
  EXPECT_FALSE(unlock->isEnabled()) << "33 characters";
  QTest::keyClick(field, Qt::Key_Backspace);
  ASSERT_TRUE(unlock->isEnabled());
  QTest::mouseClick(unlock, Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return outcome.has_value(); }));
  EXPECT_EQ(outcome, UnlockOutcome::unlocked);
  EXPECT_FALSE(model(0).locked());
}

TEST_F(DeviceMaintenancePage, ALockTheDeviceRefusesIsShown) {
  const auto device = plug("keypad").front();
  open(device);
  firmware(0).on(fw::kLock, [](const zuvi::testing::FirmwareRequest&) {
    return zuvi::testing::FirmwareReply{zuvi::testing::status::kMismatch, {}};
  });
  lockWith("abcd");
  ASSERT_TRUE(processUntil([&] { return !shortMessage().isEmpty(); }));
  EXPECT_EQ(shortMessage(), AppL10n::of().fw_manual_device_comm_failed());
  EXPECT_FALSE(shortMessage().contains("abcd"));
  ASSERT_TRUE(program_test::await(DeviceList::work(device)->save()));
  model(0).power_cycle();
  EXPECT_FALSE(model(0).locked());
}

// The capture keeps debug lines on, the program's and the library's: not even
// they show the password, whether the device takes it or answers with it
// echoed under a refusal.
TEST_F(DeviceMaintenancePage, NoPasswordReachesTheLog) {
  zuvi::testing::LogCapture log;
  open(plug("keypad").front());
  const std::string password = "Pa55word!";
  EXPECT_FALSE(lockWith(QString::fromStdString(password)).payload.empty());
  for (std::uint8_t answer : {zuvi::testing::status::kMismatch, zuvi::testing::status::kCrcError}) {
    firmware(0).on(fw::kLock, [answer](const FirmwareRequest& request) {
      return zuvi::testing::FirmwareReply{answer, request.payload};
    });
    lockWith(QString::fromStdString(password));
  }
  // Lines reach the log from the library's thread: wait for the last one.
  EXPECT_TRUE(log.wait_for("CRC error")) << "the refusal was logged";
  EXPECT_EQ(log.lines_showing(password), std::vector<std::string>{});
}

TEST_F(DeviceMaintenancePage, ADismissedLockDialogSendsNothing) {
  open(plug("keypad").front());
  const std::size_t before = receivedCount();
  dialogs.answerNext([](QDialog* dialog) {
    find<QLineEdit>(dialog, "lockPassword")->setText("letmein");
    find<QLineEdit>(dialog, "lockConfirmation")->setText("letmein");
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  click("deviceLock");
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && !openDialog("deviceLockDialog"); }));
  QTest::qWait(200);
  EXPECT_TRUE(requests(fw::kLock, before).empty());
}

TEST_F(DeviceMaintenancePage, LockRecords) {
  EXPECT_FALSE(deviceLockRecord(DeviceLockResult::cancelled()));
  EXPECT_FALSE(deviceLockRecord({DeviceLockAction::submit, std::nullopt}));
  EXPECT_FALSE(deviceLockRecord({DeviceLockAction::submit, QString()}));
  // The encoding byte, then the content.
  const auto bytes = [](const zuvi::api::zuvi_device::structures::StringContent& record) {
    Bytes all{record.encoding_byte().value_or(0xFF)};
    const Bytes content = record.into_vec();
    all.insert(all.end(), content.begin(), content.end());
    return all;
  };
  EXPECT_EQ(bytes(*deviceLockRecord({DeviceLockAction::remove, "ignored"})), (Bytes{4, 1, 0, 0, 0, 0}));
  EXPECT_EQ(bytes(*deviceLockRecord({DeviceLockAction::submit, "abcd"})), (Bytes{4, 'a', 'b', 'c', 'd', 0}));
}

TEST_F(DeviceMaintenancePage, DialogsInBothThemes) {
  AppSettings::devMode = true;
  auto* maintenance = open(plug("keyboard").front());
  shoot(window(), "device_maintenance_keyboard");
  window()->resize(1000, 700);
  shoot(window(), "device_maintenance_keyboard_narrow");
  shootDialog("device_lock_dialog", [this] { return showDeviceLockDialog(window(), [](DeviceLockResult) {}); });
  shootDialog("device_lock_dialog_errors", [this] {
    QDialog* dialog = showDeviceLockDialog(window(), [](DeviceLockResult) {});
    find<QLineEdit>(dialog, "lockPassword")->setText("ab");
    find<QLineEdit>(dialog, "lockConfirmation")->setText("abc");
    return dialog;
  });
  shootDialog("factory_reset_dialog", [maintenance] {
    find<QAbstractButton>(maintenance, "factoryReset")->click();
    settle();
    return openDialog("factoryResetDialog");
  });
  shootDialog("clear_calibration_dialog", [maintenance] {
    find<QAbstractButton>(maintenance, "clearCalibration")->click();
    settle();
    return openDialog("clearCalibrationDialog");
  });
}

}  // namespace
