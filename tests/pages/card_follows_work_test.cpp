// The start screen's card follows its device's work while it shows, since
// saves and writes outlive the frame: the unsaved mark goes when a save
// pressed before Back is answered, and comes when writes answered after the
// frame closed mark the device (Clear Calibration) and when a calibration
// ended by Back leaves its key calibrating. Only the mark is drawn again.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "pages/analog_key/analog_key_config.hpp"
#include "pages/analog_key/calibration_run.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/device_header.hpp"
#include "pages/configuration_frame/frame_bar.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "pages/device_options/calibration_clearing.hpp"
#include "pages/page_harness.hpp"
#include "pages/welcome/device_list_widget.hpp"
#include "pages/welcome/welcome_page.hpp"
#include "services/device_list/device_list.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "widgets/common/icon_button.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::api::zuvi_device::ZuviDevice;
namespace fw = zuvi::testing::fw_cmd;

constexpr std::size_t kMaxValueAt = 6;  // an analog key's calibration value

class CardFollowsWork : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AppSettings::devMode = false;
    AppSettings::useSpeedNotification = false;
    // Replies are held on purpose for a while.
    timing.reply_limit = std::chrono::seconds(30);
  }

  // The start screen, whose Connect opens the device's frame as the program
  // does: the card hears of the frame's end once it is gone.
  void start() {
    page = static_cast<WelcomePage*>(show(new WelcomePage));
    window()->resize(1200, 800);
    QObject::connect(page, &WelcomePage::openRequested, page,
                     [](ZuviDevice device, int modelCode, std::function<void()> closed) {
                       ConfigurationFrame::open(device, modelCode);
                       QObject::connect(ConfigurationFrame::current(), &QObject::destroyed, [closed] { closed(); });
                     });
    settle();
  }
  DeviceCard* cardOf(const ZuviDevice& device) const { return page->deviceList()->card(device.uuid); }
  bool markShown(const ZuviDevice& device) const {
    auto* marker = find<QWidget>(cardOf(device), "unsavedMarker");
    return marker && marker->isVisible();
  }

  // The card's Connect, once the card has loaded; the frame, once it has
  // read the device.
  ConfigurationFrame* connectTo(const ZuviDevice& device) {
    EXPECT_TRUE(processUntil([&] { return cardOf(device) && find<QPushButton>(cardOf(device), "connectButton"); }));
    find<QPushButton>(cardOf(device), "connectButton")->click();
    const bool read = processUntil([] {
      ConfigurationFrame* frame = ConfigurationFrame::current();
      return frame && frame->pageElement();
    });
    EXPECT_TRUE(read) << "the frame did not open";
    return read ? ConfigurationFrame::current() : nullptr;
  }
  template <typename Page>
  Page* showFromTheMenu(ConfigurationFrame* frame, ConfigPage shown) {
    auto* entry = find<QWidget>(frame->sideMenu(), pageClassName(shown) + QStringLiteral("Entry"));
    EXPECT_NE(entry, nullptr);
    if (!entry) return nullptr;
    page_test::clickThroughTheWindow(entry);
    if (!processUntil([&] { return frame->currentPage() == shown; })) return nullptr;
    auto* loaded = page_test::loadedPage<Page>(frame);
    settle();
    return loaded;
  }
  // Back, the question about unsaved changes answered Leave when it comes;
  // whether the start screen shows again.
  bool back(ConfigurationFrame* frame) {
    QPointer<ConfigurationFrame> gone(frame);
    if (unsaved(frame->device()))
      dialogs.answerNext([](QDialog* dialog) { find<QAbstractButton>(dialog, "confirm")->click(); });
    page_test::clickThroughTheWindow(frame->bar()->backButton());
    const bool left = processUntil([&] { return !gone && dialogs.allAnswered() && navigator()->currentWidget() == page; });
    settle();
    return left;
  }

  WelcomePage* page = nullptr;
};

// An edit, then Save and Back at once, the device slow to answer: the card
// shows the mark until the save is answered, then not, whether the frame
// was opened by the card's Connect or straight onto a page (which the card
// never hears of).
TEST_F(CardFollowsWork, ASaveAnsweredAfterBackTakesTheMarkOff) {
  const ZuviDevice device = plug("keypad").front();
  start();
  const struct {
    const char* how;
    bool straight;
    const char* name;
  } cases[] = {{"opened by Connect", false, "Desk Pad"}, {"opened straight onto a page", true, "Left"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    ConfigurationFrame* frame =
        c.straight ? page_test::openFrame(device, ConfigPage::deviceOption) : connectTo(device);
    ASSERT_NE(frame, nullptr);
    const Bytes storedBefore = stored(0, fw::kDeviceName);
    firmware(0).hold_replies();
    const std::size_t renames = writesOf(fw::kDeviceName).size();
    dialogs.answerNext([name = c.name](QDialog* dialog) {
      find<QLineEdit>(dialog, "textField")->setText(name);
      find<QAbstractButton>(dialog, "ok")->click();
    });
    QTest::mouseClick(frame->header()->editButton(), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && writesOf(fw::kDeviceName).size() > renames; }));
    QTest::mouseClick(frame->sideMenu()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(back(frame));
    EXPECT_TRUE(markShown(device)) << "the save is not answered yet";
    shoot(window(), QStringLiteral("card_follows_work_save_on_its_way"));

    firmware(0).release_replies();
    EXPECT_TRUE(processUntil([&] { return !unsaved(device); }));
    settle();
    EXPECT_FALSE(markShown(device));
    EXPECT_NE(stored(0, fw::kDeviceName), storedBefore);
    EXPECT_EQ(stored(0, fw::kDeviceName), working(0, fw::kDeviceName)) << "the save stored the new name";
  }
}

// Clear Calibration, then Back before the device answered anything: the
// card shows no mark, and shows it once the first key's write is answered,
// without being built again (its Connect button stays the same).
TEST_F(CardFollowsWork, WritesAnsweredAfterTheFrameClosedPutTheMarkOn) {
  AppSettings::devMode = true;
  const ZuviDevice device = plug("keyboard").front();
  start();
  ConfigurationFrame* frame = connectTo(device);
  ASSERT_NE(frame, nullptr);
  auto* options = showFromTheMenu<DevicePage>(frame, ConfigPage::deviceOption);
  ASSERT_NE(options, nullptr);
  auto* clear = find<QAbstractButton>(options, "clearCalibration");
  ASSERT_NE(clear, nullptr);
  find<QScrollArea>(options, "optionsScroll")->ensureWidgetVisible(clear);
  settle();
  firmware(0).hold_replies();
  dialogs.answerNext([](QDialog* dialog) { QTest::mouseClick(find<QAbstractButton>(dialog, "reset"), Qt::LeftButton); });
  QTest::mouseClick(clear, Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && CalibrationClearing::of(device); }));
  ASSERT_FALSE(unsaved(device));
  ASSERT_TRUE(back(frame));
  EXPECT_FALSE(markShown(device));
  const QPointer<QPushButton> connect = find<QPushButton>(cardOf(device), "connectButton");

  firmware(0).release_replies();
  EXPECT_TRUE(processUntil([&] { return markShown(device); }));
  EXPECT_EQ(find<QPushButton>(cardOf(device), "connectButton"), connect.data()) << "only the mark is drawn again";
  ASSERT_TRUE(processUntil([&] { return !CalibrationClearing::of(device); }, 20000));
  for (std::uint8_t key = 0; key < model(0).record_count(fw::kAnalogV2); ++key) {
    const Bytes record = model(0).record(fw::kAnalogV2, key);
    EXPECT_EQ(record.at(kMaxValueAt) | record.at(kMaxValueAt + 1) << 8, 0) << "key " << int(key);
  }
  EXPECT_TRUE(unsaved(device));
  EXPECT_TRUE(markShown(device));
  shoot(window(), QStringLiteral("card_follows_work_marked_after_back"));
}

// A key being calibrated, then Back: the calibration ends as Cancel ends it,
// but the device refuses the write that would end it, so the key stays
// calibrating, a change Save would store; the card shows the mark then.
TEST_F(CardFollowsWork, ACalibrationEndedByBackThatLeavesItsKeyCalibratingMarksTheCard) {
  constexpr std::size_t kKey = 30;
  const ZuviDevice device = plug("keyboard").front();
  start();
  ConfigurationFrame* frame = connectTo(device);
  ASSERT_NE(frame, nullptr);
  auto* analog = showFromTheMenu<AnalogKeyConfig>(frame, ConfigPage::analogkeyConfig);
  ASSERT_NE(analog, nullptr);
  ASSERT_TRUE(page_test::startCalibration(analog, {kKey}));
  ASSERT_TRUE(processUntil([&] { return model(0).calibrating(kKey); }));
  settle();
  ASSERT_FALSE(unsaved(device));

  model(0).refuse_writes(fw::kAnalogV2, 1);
  firmware(0).hold_replies();
  ASSERT_TRUE(back(frame));
  EXPECT_FALSE(markShown(device));
  firmware(0).release_replies();
  ASSERT_TRUE(processUntil([&] { return !CalibrationRun::of(device); }));
  EXPECT_TRUE(model(0).calibrating(kKey)) << "the device refused the write back";
  EXPECT_TRUE(unsaved(device));
  EXPECT_TRUE(processUntil([&] { return markShown(device); }));
}

}  // namespace
