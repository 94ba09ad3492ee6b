// Leaving the LCD screen page gives the user's screen time-out and clock
// back before anything else reads or writes the device's settings: the next
// page, a save, a profile switch, the frame opened again, and also when the
// frame or the program goes while the values are on their way. A device
// that does not answer them, or leaves, keeps nobody waiting.
#include <QLineEdit>
#include <QTest>

#include "device_context/device_configuration.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/frame_bar.hpp"
#include "pages/configuration_frame/profile_selector.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "pages/lcd_screen/screen_config.hpp"
#include "pages/lcd_screen/screen_mode_forcing.hpp"
#include "pages/lcd_screen/screen_options.hpp"
#include "pages/page_harness.hpp"
#include "services/device_list/device_list.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/common/profile_button.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using page_test::ZuviDevice;
using ScreenLayer = ScreenConfig::ScreenLayer;
namespace fw = zuvi::testing::fw_cmd;

// The options: release delay and screen time-out; the clock in the system
// information.
constexpr std::size_t kReleaseDelay = 8;
constexpr std::size_t kTimeout = 10;
constexpr std::size_t kClock = 8;
constexpr std::uint8_t kUserTimeout = 60;

class LeavingTheScreenPage : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    show(new QWidget);
    window()->resize(1200, 800);
  }

  // Opens the screen pad's frame on the screen page, with `layer` chosen,
  // and waits until the device holds its screen in that layer's mode.
  ScreenConfig* openScreen(ScreenLayer layer = ScreenLayer::main) {
    device = plug("lcd").front();
    frame = page_test::openFrame(device, ConfigPage::screenConfig);
    auto* page = page_test::loadedPage<ScreenConfig>(frame);
    if (!page) return nullptr;
    EXPECT_TRUE(processUntil([&] { return page->forcing().started() && timeout() == 255; }));
    if (layer != ScreenLayer::main) {
      QTest::mouseClick(page->options()->tab(layer), Qt::LeftButton);
      EXPECT_TRUE(processUntil([&] { return layer == ScreenLayer::bootup ? clock() == 0 : timeout() == 0; }));
    }
    settle();
    return page;
  }
  // Picks `page` in the side menu, as the user does.
  void pick(ConfigPage page) {
    QTest::mouseClick(frame->sideMenu()->entry(page), Qt::LeftButton);
    // The page it replaced goes now, as it does once the event loop runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The device options page the frame shows, once it shows its options.
  QWidget* loadedOptions() {
    if (!processUntil([&] { return find<NumberOptions>(frame->pageElement(), "lcdTimeout") != nullptr; }))
      return nullptr;
    return frame->pageElement();
  }
  // Changes the release delay on the options page, as the user types it.
  void typeReleaseDelay(QWidget* options, int value) {
    auto* field = find<NumberOptions>(options, "keyReleaseDelay")->lineEdit();
    field->selectAll();
    QTest::keyClicks(field, QString::number(value));
    EXPECT_TRUE(processUntil([&] { return working(0, fw::kOptions)[kReleaseDelay] == value; }));
  }
  void save() {
    QTest::mouseClick(frame->sideMenu()->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(processUntil([&] { return !unsaved(device); }));
  }
  // The user's values are back once the device holds them and nothing of
  // the page's is still on its way.
  bool givenBack() {
    return processUntil([&] {
      return DeviceList::work(device)->earlierWorkDone().is_ready() && timeout() == kUserTimeout &&
             clock() >= zuvi::testing::kLcdClockSeconds;
    });
  }

  int timeout() { return working(0, fw::kOptions)[kTimeout]; }
  std::uint32_t clock() {
    const Bytes info = model(0).system_info();
    return std::uint32_t(info[kClock] | info[kClock + 1] << 8 | info[kClock + 2] << 16 | info[kClock + 3] << 24);
  }

  ZuviDevice device;
  ConfigurationFrame* frame = nullptr;
};

// The next page reads the user's time-out, and an option written there
// keeps it, in the device and in what a save stores.
TEST_F(LeavingTheScreenPage, TheNextPageReadsAndKeepsTheUsersTimeout) {
  ASSERT_NE(openScreen(), nullptr);
  pick(ConfigPage::deviceOption);
  QWidget* options = loadedOptions();
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(find<NumberOptions>(options, "lcdTimeout")->value(), kUserTimeout);
  typeReleaseDelay(options, 12);
  EXPECT_EQ(timeout(), kUserTimeout);
  save();
  EXPECT_EQ(stored(0, fw::kOptions)[kTimeout], kUserTimeout);
  EXPECT_EQ(stored(0, fw::kOptions)[kReleaseDelay], 12);
}

// The page waits (loading) while the device has not answered the user's
// values yet; the replies are slow enough for the page to be seen waiting.
TEST_F(LeavingTheScreenPage, TheNextPageShowsLoadingUntilTheValuesAreAnswered) {
  ASSERT_NE(openScreen(), nullptr);
  firmware(0).delay_replies(std::chrono::milliseconds(100));
  pick(ConfigPage::deviceOption);
  auto* next = dynamic_cast<DevicePage*>(frame->pageElement());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->state(), DevicePage::State::loading);
  EXPECT_FALSE(DeviceList::work(device)->earlierWorkDone().is_ready());
  ASSERT_NE(loadedOptions(), nullptr);
  EXPECT_EQ(find<NumberOptions>(frame->pageElement(), "lcdTimeout")->value(), kUserTimeout);
}

// A profile switched at once after leaving is not undone by the clock
// given back (the boot-up layer holds the clock at 0).
TEST_F(LeavingTheScreenPage, AProfileSwitchedAtOnceAfterLeavingStays) {
  ASSERT_NE(openScreen(ScreenLayer::bootup), nullptr);
  // The device's answers are slow: its reply to the clock's read comes
  // after the switch has gone out.
  firmware(0).delay_replies(std::chrono::milliseconds(100));
  pick(ConfigPage::deviceOption);
  QTest::mouseClick(frame->profileButtons()->buttons()[1], Qt::LeftButton);
  ASSERT_TRUE(givenBack());
  ASSERT_TRUE(processUntil([&] { return frame->configuration().profile.value() == 1; }));
  settle();
  EXPECT_EQ(model(0).selected_profile(), 1);
  EXPECT_GE(clock(), zuvi::testing::kLcdClockSeconds);
  QWidget* options = loadedOptions();
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(find<NumberOptions>(options, "lcdTimeout")->value(), kUserTimeout);
}

// A save pressed at once after leaving stores the user's values, also
// when the page was left while a write of its mode was on its way.
TEST_F(LeavingTheScreenPage, ASaveAtOnceAfterLeavingStoresTheUsersTimeout) {
  ScreenConfig* page = openScreen();
  ASSERT_NE(page, nullptr);
  QTest::mouseClick(page->options()->tab(ScreenLayer::sleep), Qt::LeftButton);
  pick(ConfigPage::deviceOption);
  save();
  EXPECT_EQ(stored(0, fw::kOptions)[kTimeout], kUserTimeout);
  ASSERT_TRUE(givenBack());
  EXPECT_EQ(stored(0, fw::kOptions)[kTimeout], kUserTimeout);
}

// A save that answers after the page was left holds nothing again.
TEST_F(LeavingTheScreenPage, ASaveAnsweredAfterLeavingLeavesTheUsersTimeout) {
  ASSERT_NE(openScreen(), nullptr);
  firmware(0).delay_replies(std::chrono::milliseconds(100));
  QTest::mouseClick(frame->sideMenu()->saveButton(), Qt::LeftButton);
  pick(ConfigPage::deviceOption);
  ASSERT_TRUE(processUntil([&] { return !unsaved(device); }));
  ASSERT_TRUE(givenBack());
  ASSERT_NE(loadedOptions(), nullptr);
  settle();
  EXPECT_EQ(timeout(), kUserTimeout);
  EXPECT_EQ(stored(0, fw::kOptions)[kTimeout], kUserTimeout);
  EXPECT_EQ(find<NumberOptions>(frame->pageElement(), "lcdTimeout")->value(), kUserTimeout);
}

// A save pressed while a write of the mode is on its way waits behind it;
// leaving then sends the user's values in place of the save's, and the
// save waits for those.
TEST_F(LeavingTheScreenPage, ASaveWaitingBehindTheModeWhenLeftStoresTheUsersTimeout) {
  ScreenConfig* page = openScreen();
  ASSERT_NE(page, nullptr);
  firmware(0).hold_replies();
  QTest::mouseClick(page->options()->tab(ScreenLayer::sleep), Qt::LeftButton);
  QTest::mouseClick(frame->sideMenu()->saveButton(), Qt::LeftButton);
  pick(ConfigPage::deviceOption);
  settle();
  firmware(0).release_replies();
  ASSERT_TRUE(processUntil([&] { return !unsaved(device); }));
  ASSERT_TRUE(givenBack());
  EXPECT_EQ(stored(0, fw::kOptions)[kTimeout], kUserTimeout);
  EXPECT_EQ(timeout(), kUserTimeout);
}

// Back to the start screen while a write of the mode is on its way, and
// the device opened again at once.
TEST_F(LeavingTheScreenPage, TheFrameOpenedAgainReadsTheUsersTimeout) {
  ScreenConfig* page = openScreen();
  ASSERT_NE(page, nullptr);
  QTest::mouseClick(page->options()->tab(ScreenLayer::sleep), Qt::LeftButton);
  QTest::mouseClick(frame->bar()->backButton(), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(ConfigurationFrame::current(), nullptr);
  frame = page_test::openFrame(device, ConfigPage::deviceOption);
  QWidget* options = loadedOptions();
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(find<NumberOptions>(options, "lcdTimeout")->value(), kUserTimeout);
  EXPECT_TRUE(givenBack());
}

// The frame goes with the program's window while the mode's writes are
// still on their way: the user's values follow them all the same.
TEST_F(LeavingTheScreenPage, TheValuesAreGivenBackWhenTheWindowCloses) {
  ScreenConfig* page = openScreen();
  ASSERT_NE(page, nullptr);
  QTest::mouseClick(page->options()->tab(ScreenLayer::sleep), Qt::LeftButton);
  delete frame;
  EXPECT_TRUE(givenBack());
}

// A device that does not answer the values keeps the next page waiting only
// until its requests time out.
TEST_F(LeavingTheScreenPage, ADeviceThatDoesNotAnswerTheValuesKeepsNobodyWaiting) {
  ASSERT_NE(openScreen(), nullptr);
  // The time-out's read goes unanswered.
  const auto silent = silentDevice();
  firmware(0).drop_replies(1);
  pick(ConfigPage::deviceOption);
  EXPECT_TRUE(processUntil([&] { return DeviceList::work(device)->earlierWorkDone().is_ready(); }));
  EXPECT_NE(loadedOptions(), nullptr);
}

// A device unplugged while its values are on their way keeps nobody waiting.
TEST_F(LeavingTheScreenPage, ADeviceUnpluggedWhileItsValuesAreOnTheirWayKeepsNobodyWaiting) {
  ASSERT_NE(openScreen(ScreenLayer::sleep), nullptr);
  firmware(0).delay_replies(std::chrono::milliseconds(100));
  pick(ConfigPage::deviceOption);
  const auto pending = DeviceList::work(device)->earlierWorkDone();
  ASSERT_FALSE(pending.is_ready());
  unplug(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ConfigurationFrame::current(), nullptr);
  EXPECT_TRUE(processUntil([&] { return pending.is_ready(); }));
}

}  // namespace
