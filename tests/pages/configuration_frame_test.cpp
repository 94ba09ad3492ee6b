// The configuration frame against the emulated products: opening and its
// reads, the side menu per API list, page switching, the status poll, the
// profile switch, rename, USB ids, Save with its busy sign and the unsaved
// marks, leaving and switching devices, a device that leaves while its frame
// is open, and the narrow layout with its drawer. Screenshots of the frame
// per product, wide and narrow, light and dark.
#include <algorithm>
#include <numeric>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "device_context/device_configuration.hpp"
#include "l10n/app_locale.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/device_header.hpp"
#include "pages/configuration_frame/drawer.hpp"
#include "pages/configuration_frame/frame_bar.hpp"
#include "pages/configuration_frame/profile_selector.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "pages/page_harness.hpp"
#include "widgets/common/busy_cover.hpp"
#include "services/device_list/device_list.hpp"
#include "services/device_list/system_info_edits.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "themes/status_colors.hpp"
#include "widgets/common/battery_level.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/elided_text.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/profile_button.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using page_test::shortMessage;
using page_test::toolTipText;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::api::zuvi_device::structures::SystemInfo;
namespace fw = zuvi::testing::fw_cmd;

constexpr std::uint8_t kBroadcastCpuLoad = 0x04;
constexpr std::uint8_t kBroadcastProfile = 0x05;

class ConfigurationFrames : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AppSettings::devMode = false;
    home = show(new QWidget);
    home->setObjectName("home");
  }

  // Opens the frame of `device` as the device card does and waits until it
  // has read the device.
  ConfigurationFrame* open(const ZuviDevice& device) {
    ConfigurationFrame* frame = page_test::openFrame(device);
    settle();
    return frame;
  }

  // Renames the device through the frame's edit button; true once the name
  // is on its way to the device.
  bool renameTo(ConfigurationFrame* frame, const QString& name) {
    dialogs.answerNext([name](QDialog* dialog) {
      find<QLineEdit>(dialog, "textField")->setText(name);
      find<QAbstractButton>(dialog, "ok")->click();
    });
    QTest::mouseClick(frame->header()->editButton(), Qt::LeftButton);
    return processUntil([&] { return dialogs.allAnswered() && !writesOf(fw::kDeviceName).empty(); });
  }

  QWidget* home = nullptr;
};

// The entries of a side menu, top to bottom.
QStringList entryNames(SideMenu* menu) {
  QStringList names;
  for (auto* button : menu->findChildren<QAbstractButton*>())
    if (button->objectName().endsWith("Entry")) names << button->objectName();
  return names;
}

// Runs the deletions queued with deleteLater (a test's event processing
// does not reach them by itself).
void runDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Whether `object` is gone, after running the queued deletions.
template <typename T>
bool deleted(const QPointer<T>& object) {
  runDeletions();
  return object.isNull();
}

QStringList expectedEntries(const std::vector<std::uint8_t>& apiList, bool devMode) {
  QStringList names;
  for (const auto& section : sideMenuSections(apiList, devMode))
    for (ConfigPage page : section.pages) names << pageClassName(page) + "Entry";
  return names;
}

zuvi::testing::Bytes utf16Field(const std::string& text, std::size_t size) {
  zuvi::testing::Bytes field;
  for (char c : text) field.insert(field.end(), {std::uint8_t(c), 0});
  field.resize(size, 0);
  return field;
}

TEST_F(ConfigurationFrames, OpeningReadsTheDeviceAndOffersItsPages) {
  struct Case {
    const char* product;
    const char* name;
    int profiles;
    std::optional<std::uint16_t> analogVersion;  // the legacy record version
  };
  const Case cases[] = {
      {"keypad", "Pad 4", 2, 100},
      {"keyboard", "Board 68HE", 4, std::nullopt},
      {"lcd", "Screen Pad", 3, 130},
  };
  window()->resize(1200, 800);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.product);
    const ZuviDevice device = plug(c.product).front();
    ConfigurationFrame* frame = open(device);
    ASSERT_NE(frame, nullptr);
    DeviceConfiguration& config = frame->configuration();
    EXPECT_EQ(config.deviceName(), QString(c.name));
    EXPECT_EQ(frame->header()->name()->toolTip(), QString(c.name));
    EXPECT_TRUE(frame->header()->editButton()->isVisible());
    EXPECT_EQ(config.apiList(), model(i).profile().api_list);
    EXPECT_EQ(config.profileCount(), c.profiles);
    EXPECT_EQ(config.analogKeyInfoVer(), c.analogVersion);
    EXPECT_EQ(config.keyboardRotation(), 0);
    // The frame starts on the key page; the menu offers what the API list allows.
    EXPECT_EQ(frame->currentPage(), ConfigPage::keyConfig);
    EXPECT_EQ(frame->pageElement()->objectName(), "KeyConfig");
    EXPECT_EQ(entryNames(frame->sideMenu()), expectedEntries(model(i).profile().api_list, false));
    ASSERT_NE(frame->profileButtons(), nullptr);
    EXPECT_EQ(int(frame->profileButtons()->buttons().size()), c.profiles);
    EXPECT_EQ(frame->profileButtons()->buttons()[0]->text(), "Profile 1");
    EXPECT_TRUE(frame->profileButtons()->buttons()[0]->selected());
    EXPECT_TRUE(frame->bar()->cpuUsage()->isVisible());
    EXPECT_EQ(frame->bar()->cpuUsage()->text(), "CPU Usage: 0%");
    EXPECT_FALSE(frame->bar()->menuButton()->isVisible());
    // Neither the menu nor anything in it takes the keyboard focus.
    for (auto* widget : frame->sideMenu()->findChildren<QWidget*>())
      EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus) << widget->metaObject()->className();

    for (const auto& [width, layout] : {std::pair{1200, "wide"}, std::pair{900, "narrow"}}) {
      window()->resize(width, 800);
      settle();
      shoot(window(), QStringLiteral("configuration_frame_%1_%2").arg(c.product, layout));
    }
    window()->resize(1200, 800);
    frame->leave();
    ASSERT_TRUE(processUntil([&] { return ConfigurationFrame::current() == nullptr; }));
  }
}

TEST_F(ConfigurationFrames, EveryMenuEntryOpensItsPage) {
  AppSettings::devMode = true;
  const ZuviDevice device = plug("keyboard").front();
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  const QStringList names = entryNames(frame->sideMenu());
  EXPECT_EQ(names, expectedEntries(model(0).profile().api_list, true));
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    QPointer<QWidget> before = frame->pageElement();
    auto* entry = find<MenuEntry>(frame->sideMenu(), name);
    QTest::mouseClick(entry, Qt::LeftButton);
    const QString className = name.chopped(int(QStringLiteral("Entry").size()));
    EXPECT_EQ(frame->pageElement()->objectName(), className);
    EXPECT_EQ(pageClassName(frame->currentPage()), className);
    EXPECT_TRUE(entry->selected());
    // The previous page element is discarded.
    if (before != frame->pageElement()) {
      EXPECT_TRUE(deleted(before));
    }
  }
  // The device options entry carries the badge while newer firmware exists.
  auto* options = frame->sideMenu()->entry(ConfigPage::deviceOption);
  EXPECT_FALSE(options->badge());
  DeviceConnectionInfo info = frame->configuration().connectionInfo.value().value_or(DeviceConnectionInfo{});
  info.hasNewFirmware = 0x1044;
  frame->configuration().connectionInfo.set(info);
  EXPECT_TRUE(options->badge());
  grab(frame->sideMenu(), "side_menu_developer_mode_new_firmware_light");

  // Entries of pages the device does not offer are absent; the frame still
  // builds any page it is asked for.
  EXPECT_EQ(frame->sideMenu()->entry(ConfigPage::screenConfig), nullptr);
  frame->showPage(ConfigPage::screenConfig);
  EXPECT_EQ(frame->pageElement()->objectName(), "ScreenConfig");
}

TEST_F(ConfigurationFrames, TheStatusPollFollowsProfileAndCpuLoadOfTheDevice) {
  const ZuviDevice device = plug("keypad").front();
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  std::vector<int> profiles;
  auto listener = frame->configuration().profile.listen([&](const auto& value) { profiles.push_back(*value); }, false);

  firmware(0).broadcast({kBroadcastProfile, 1, kBroadcastCpuLoad, 37});
  ASSERT_TRUE(processUntil([&] { return frame->configuration().profile.value() == 1; }, 1000));
  EXPECT_TRUE(processUntil([&] { return frame->bar()->cpuUsage()->text() == "CPU Usage: 37%"; }, 1000));
  EXPECT_TRUE(frame->profileButtons()->buttons()[1]->selected());
  EXPECT_FALSE(frame->profileButtons()->buttons()[0]->selected());
  // The status stays at profile 1: the value moved once.
  processUntil([] { return false; }, 300);
  EXPECT_EQ(profiles, std::vector<int>{1});
  frame->configuration().profile.cancel(listener);
}

TEST_F(ConfigurationFrames, AProfileIsShownOnlyOnceTheDeviceTookIt) {
  const ZuviDevice device = plug("keyboard").front();
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  const auto& buttons = frame->profileButtons()->buttons();

  QTest::mouseClick(buttons[2], Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return frame->configuration().profile.value() == 2; }));
  EXPECT_TRUE(buttons[2]->selected());
  const auto written = writesOf(fw::kSystemInfo);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0][5] & 0x0F, 2);
  const auto read = program_test::await(device.get_system_info());
  ASSERT_TRUE(read);
  EXPECT_EQ(*read->cfg_selection(), 2);
  EXPECT_FALSE(unsaved(device));  // a profile switch is no edit

  // Picking the selected profile again sends nothing.
  QTest::mouseClick(buttons[2], Qt::LeftButton);
  settle();
  EXPECT_EQ(writesOf(fw::kSystemInfo).size(), 1u);

  // A device that does not answer keeps the profile it has.
  {
    const auto silent = silentDevice();
    firmware(0).drop_replies(1000);
    QTest::mouseClick(buttons[3], Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return shortMessage(frame) == "Failed to communicate with device"; }));
    firmware(0).drop_replies(0);
  }
  EXPECT_EQ(frame->configuration().profile.value(), 2);
  EXPECT_TRUE(buttons[2]->selected());
  EXPECT_FALSE(buttons[3]->selected());
  EXPECT_EQ(*frame->configuration().systemInfo()->cfg_selection(), 2);
}

// The device's own profile key pressed while a profile picked in the frame
// goes out: the device ends on whichever reached it last, and the frame
// follows the device. A key pressed once the switch reached the device wins
// (the frame shows the key's profile, although the switch answered after
// it), also back to the profile the device was on; one pressed before is
// switched away from.
TEST_F(ConfigurationFrames, TheDevicesProfileKeyDuringAPickIsFollowedWhicheverCameLast) {
  timing.reply_limit = std::chrono::seconds(30);
  const ZuviDevice device = plug("keyboard").front();
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  const auto systemRequests = [&](bool writes) {
    const auto requests = firmware(0).received();
    return std::count_if(requests.begin(), requests.end(), [&](const auto& r) {
      return r.cmd == fw::kSystemInfo && r.payload.empty() != writes;
    });
  };
  struct Case {
    const char* name;
    int from;
    int pick;
    bool afterTheWrite;  // else after the switch's read of the record
    int key;
    int ends;
  };
  for (const Case& c : {Case{"the key after the switch reached the device", 0, 1, true, 2, 2},
                        Case{"the key before the switch reached it", 2, 1, false, 3, 1},
                        Case{"the key back after the switch reached the device", 1, 0, true, 1, 1}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(frame->configuration().profile.value(), c.from);
    // The page has read the profile shown: the switch is all the device
    // answers.
    ASSERT_TRUE(processUntil([&] {
      auto* page = dynamic_cast<DevicePage*>(frame->pageElement());
      return page && page->state() == DevicePage::State::content;
    }));
    settle();
    const auto reads = systemRequests(false);
    const auto writes = systemRequests(true);
    firmware(0).hold_replies();
    QTest::mouseClick(frame->profileButtons()->buttons()[std::size_t(c.pick)], Qt::LeftButton);
    // The switch reads the record (the device answers, the answer held),
    // then writes it.
    ASSERT_TRUE(processUntil([&] { return systemRequests(false) > reads && firmware(0).replies_held() > 0; }));
    if (c.afterTheWrite) {
      firmware(0).send_held_replies();
      ASSERT_TRUE(processUntil([&] { return systemRequests(true) > writes && model(0).selected_profile() == c.pick; }));
    }
    const auto reports = DeviceList::work(device)->profiles()->reports();
    model(0).switch_profile(std::uint8_t(c.key));
    ASSERT_TRUE(processUntil([&] { return DeviceList::work(device)->profiles()->reports() > reports; }));
    firmware(0).release_replies();

    ASSERT_TRUE(processUntil([&] { return !frame->profileButtons()->buttons()[std::size_t(c.pick)]->onItsWay(); }));
    settle();
    ASSERT_EQ(model(0).selected_profile(), c.ends);
    EXPECT_TRUE(processUntil([&] { return frame->configuration().profile.value() == c.ends; }))
        << "the frame shows profile " << frame->configuration().profile.value().value_or(-1);
    EXPECT_TRUE(frame->profileButtons()->buttons()[std::size_t(c.ends)]->selected());
    EXPECT_EQ(DeviceList::work(device)->profiles()->profile(), c.ends);
  }
}

// A click on another profile queued as the device answers the first switch
// (after the frame heard the profile, before the pick took the answer in)
// starts a switch the frame follows: the page stays covered and the tab
// marked until the device has switched, or until it refused, which is told.
TEST_F(ConfigurationFrames, AClickQueuedAsASwitchAnswersIsFollowedToItsEnd) {
  timing.reply_limit = std::chrono::seconds(30);
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "the second switch refused" : "the second switch taken");
    const ZuviDevice device = plug("keyboard").back();
    const std::size_t product = refused ? 1 : 0;
    ConfigurationFrame* frame = open(device);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(processUntil([&] {
      auto* page = dynamic_cast<DevicePage*>(frame->pageElement());
      return page && page->state() == DevicePage::State::content;
    }));
    const auto& buttons = frame->profileButtons()->buttons();
    bool queued = false;
    auto heard = frame->configuration().profile.listen(
        [&](const std::optional<int>& profile) {
          if (profile != 1 || std::exchange(queued, true)) return;
          QTimer::singleShot(0, [&] {
            firmware(product).hold_replies();
            if (refused) model(product).refuse_writes(fw::kSystemInfo, 1);
            QTest::mouseClick(buttons[2], Qt::LeftButton);
          });
        },
        /*invokeNow=*/false);
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return queued && firmware(product).replies_held() > 0; }));
    heard->cancel();
    settle();
    EXPECT_TRUE(buttons[2]->onItsWay());
    EXPECT_NE(find<QWidget>(frame->pageElement(), "busyCover"), nullptr) << "the second switch covers the page";

    firmware(product).release_replies();
    ASSERT_TRUE(processUntil([&] {
      auto* page = dynamic_cast<DevicePage*>(frame->pageElement());
      return !buttons[2]->onItsWay() && page && page->state() == DevicePage::State::content &&
             !find<QWidget>(page, "busyCover");
    }));
    const int ends = refused ? 1 : 2;
    EXPECT_EQ(model(product).selected_profile(), ends);
    EXPECT_EQ(frame->configuration().profile.value(), ends);
    EXPECT_TRUE(buttons[std::size_t(ends)]->selected());
    if (refused) {
      EXPECT_TRUE(processUntil([&] { return shortMessage(frame) == "Failed to communicate with device"; }));
    }
  }
}

// Profile 2 picked, then Profile 1 again, the profile shown, while the
// switch is being written (its read of the record is held): the last pick
// wins. The page stays covered until the device is back on profile 1; then
// nothing is covered and no tab is marked.
TEST_F(ConfigurationFrames, APickTakenBackWhileItsSwitchIsWrittenEndsOnTheLastPick) {
  timing.reply_limit = std::chrono::seconds(30);
  const ZuviDevice device = plug("keyboard").front();
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  const auto contentShown = [&] {
    auto* page = dynamic_cast<DevicePage*>(frame->pageElement());
    return page && page->state() == DevicePage::State::content && !find<QWidget>(page, "busyCover");
  };
  ASSERT_TRUE(processUntil(contentShown));
  settle();
  const auto& buttons = frame->profileButtons()->buttons();
  const std::size_t writes = writesOf(fw::kSystemInfo).size();
  const auto reads = [&] {
    const auto requests = firmware(0).received();
    return std::count_if(requests.begin(), requests.end(),
                         [](const auto& r) { return r.cmd == fw::kSystemInfo && r.payload.empty(); });
  };
  const auto readsBefore = reads();
  firmware(0).hold_replies();
  QTest::mouseClick(buttons[1], Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return reads() > readsBefore && firmware(0).replies_held() > 0; }));
  QTest::mouseClick(buttons[0], Qt::LeftButton);
  settle();
  EXPECT_NE(find<QWidget>(frame->pageElement(), "busyCover"), nullptr) << "the switch being written covers the page";
  EXPECT_FALSE(buttons[1]->onItsWay());

  firmware(0).release_replies();
  ASSERT_TRUE(processUntil([&] { return contentShown() && !DeviceList::work(device)->profileSwitch.value()->wanted; }));
  settle();
  const auto written = writesOf(fw::kSystemInfo);
  ASSERT_EQ(written.size(), writes + 2) << "to profile 2 and back";
  EXPECT_EQ(written[writes][5] & 0x0F, 1);
  EXPECT_EQ(written.back()[5] & 0x0F, 0);
  EXPECT_EQ(model(0).selected_profile(), 0);
  EXPECT_EQ(frame->configuration().profile.value(), 0);
  EXPECT_TRUE(buttons[0]->selected());
  for (const auto* button : buttons) EXPECT_FALSE(button->onItsWay());
  EXPECT_TRUE(DeviceList::work(device)->lineIdle());
}

// A pick covers the page with a busy sign; over a page that shows its own
// loading state (another page opened while the switch waits), the cover
// leaves the sign to the page: one busy sign shows.
TEST_F(ConfigurationFrames, APickOverALoadingPageShowsOneBusySign) {
  timing.reply_limit = std::chrono::seconds(30);
  const ZuviDevice device = plug("keyboard").front();
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(processUntil([&] {
    auto* page = dynamic_cast<DevicePage*>(frame->pageElement());
    return page && page->state() == DevicePage::State::content;
  }));
  firmware(0).hold_replies();
  QTest::mouseClick(frame->profileButtons()->buttons()[1], Qt::LeftButton);
  auto* cover = find<BusyCover>(frame->pageElement(), "busyCover");
  ASSERT_NE(cover, nullptr);
  EXPECT_TRUE(cover->signShown());

  frame->showPage(ConfigPage::lightConfig);
  auto* page = dynamic_cast<DevicePage*>(frame->pageElement());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->state(), DevicePage::State::loading);
  cover = find<BusyCover>(page, "busyCover");
  ASSERT_NE(cover, nullptr) << "the page shown while the switch waits is covered";
  EXPECT_FALSE(cover->signShown()) << "the loading page shows its own";

  firmware(0).release_replies();
  ASSERT_TRUE(processUntil([&] {
    return frame->configuration().profile.value() == 1 && page->state() == DevicePage::State::content &&
           !find<BusyCover>(page, "busyCover");
  }));
}

// The system information also holds the device's clock and its profile,
// which change after the frame read it: a profile switch or a write of the
// USB ids changes only its own fields of the record as the device holds it.
TEST_F(ConfigurationFrames, SystemWritesKeepTheClockAndProfileTheDeviceHoldsNow) {
  const ZuviDevice device = plug("keyboard").front();
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  DeviceConfiguration& config = frame->configuration();
  const auto setClock = [&](std::uint32_t seconds) {
    auto info = program_test::await(device.get_system_info());
    ASSERT_TRUE(info && info->sys_time_s(seconds));
    ASSERT_TRUE(program_test::await(device.set_system_info(info->deep_clone())));
  };
  const auto held = [&] {
    auto info = program_test::await(device.get_system_info());
    return std::pair{*info->sys_time_s(), *info->cfg_selection()};
  };

  setClock(5000);
  EXPECT_EQ(program_test::await(config.switchProfile(1)), DeviceConfiguration::ProfileSwitch::switched);
  EXPECT_EQ(held(), (std::pair<std::uint32_t, std::uint8_t>{5000, 1}));

  setClock(9000);
  model(0).switch_profile(3);  // on the device, before the frame heard of it
  ASSERT_TRUE(program_test::await(config.writeUsbIds(0x1234, 0x5678)));
  EXPECT_EQ(held(), (std::pair<std::uint32_t, std::uint8_t>{9000, 3}));
  const auto written = writesOf(fw::kSystemInfo).back();
  EXPECT_EQ(written[12] | written[13] << 8, 0x1234);
  EXPECT_EQ(written[14] | written[15] << 8, 0x5678);
}

// Two edits of the system information at once each keep what the other
// changed: the second reads the record only once the first has written it.
TEST_F(ConfigurationFrames, SystemInformationEditsAtOnceKeepEachOthersFields) {
  const ZuviDevice device = plug("keyboard").front();
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  DeviceConfiguration& config = frame->configuration();
  const auto systemReads = [&] {
    const auto requests = firmware(0).received();
    return std::count_if(requests.begin(), requests.end(),
                         [](const auto& r) { return r.cmd == fw::kSystemInfo && r.payload.empty(); });
  };
  const auto readsBefore = systemReads();

  // The device acts on each request but keeps its answers: both edits are
  // under way before either hears back.
  firmware(0).hold_replies();
  auto switched = config.switchProfile(2);
  auto ids = config.writeUsbIds(0x1234, 0x5678);
  ASSERT_TRUE(processUntil([&] { return systemReads() > readsBefore; }));
  settle();
  firmware(0).release_replies();

  EXPECT_EQ(program_test::await(switched), DeviceConfiguration::ProfileSwitch::switched);
  EXPECT_TRUE(program_test::await(ids));
  EXPECT_EQ(*config.systemInfo()->cfg_selection(), 2);
  const auto now = program_test::await(device.get_system_info());
  ASSERT_TRUE(now);
  EXPECT_EQ(*now->cfg_selection(), 2) << "the ids' write kept the profile the switch chose";
  // The ids take effect at the device's next start: their write carries them.
  const auto written = writesOf(fw::kSystemInfo);
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[1][12] | written[1][13] << 8, 0x1234);
  EXPECT_EQ(written[1][14] | written[1][15] << 8, 0x5678);
}

// The device's profile key is pressed while an edit of the clock waits for
// the record it read: the edit leaves the profile alone, so the device stays
// on the profile it switched to.
TEST_F(ConfigurationFrames, AClockEditKeepsTheProfileTheDeviceSwitchedToMeanwhile) {
  const ZuviDevice device = plug("keyboard").front();
  openContext(device);  // follows the device's status, as a frame does
  const std::size_t asked = firmware(0).received().size();
  firmware(0).hold_replies();
  auto edit = editSystemInfo(device, DeviceList::work(device)->profiles(), [](SystemInfo& info) {
    info.sys_time_s(4242);
    return SystemInfoEdit::write;
  });
  ASSERT_TRUE(processUntil([&] { return firmware(0).received().size() > asked; }));
  model(0).switch_profile(2);
  ASSERT_TRUE(processUntil([&] { return DeviceList::work(device)->profiles()->profile() == 2; }));
  firmware(0).release_replies();
  ASSERT_TRUE(program_test::await(edit));
  EXPECT_EQ(model(0).selected_profile(), 2);
  const auto now = program_test::await(device.get_system_info());
  ASSERT_TRUE(now);
  EXPECT_EQ(*now->sys_time_s(), 4242u);
}

// Edits asked for at once reach the device in the order they were asked for,
// each on the record the one before it wrote.
TEST_F(ConfigurationFrames, SystemInformationEditsGoOutInTheOrderTheyWereAskedFor) {
  const ZuviDevice device = plug("keyboard").front();
  firmware(0).hold_replies();
  constexpr std::uint32_t kFirstClock = 1000;
  constexpr std::uint32_t kEdits = 12;
  std::vector<zuvi::runtime::Task<std::optional<SystemInfo>>> edits;
  for (std::uint32_t i = 0; i < kEdits; ++i)
    edits.push_back(editSystemInfo(device, DeviceList::work(device)->profiles(), [clock = kFirstClock + i](SystemInfo& info) {
      info.sys_time_s(clock);
      return SystemInfoEdit::write;
    }));
  // Under way: the first edit's read has reached the device.
  ASSERT_TRUE(processUntil([&] {
    const auto requests = firmware(0).received();
    return std::any_of(requests.begin(), requests.end(), [](const auto& r) { return r.cmd == fw::kSystemInfo; });
  }));
  settle();
  firmware(0).release_replies();
  for (const auto& edit : edits) EXPECT_TRUE(program_test::await(edit));

  std::vector<std::uint32_t> clocks;
  for (const auto& written : writesOf(fw::kSystemInfo))
    clocks.push_back(written[8] | written[9] << 8 | written[10] << 16 | std::uint32_t(written[11]) << 24);
  std::vector<std::uint32_t> asked(kEdits);
  std::iota(asked.begin(), asked.end(), kFirstClock);
  EXPECT_EQ(clocks, asked);
}

TEST_F(ConfigurationFrames, WithoutTheSystemInformationCommandThereAreNoProfilesToSwitch) {
  auto profile = zuvi::testing::small_keypad();
  std::erase(profile.api_list, fw::kSystemInfo);
  const ZuviDevice device = plugProfile(profile);
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  DeviceConfiguration& config = frame->configuration();
  EXPECT_FALSE(config.systemInfo());
  EXPECT_EQ(config.profileCount(), 1);
  EXPECT_EQ(frame->profileButtons(), nullptr);
  EXPECT_EQ(frame->profileDropdown(), nullptr);
  EXPECT_EQ(program_test::await(config.switchProfile(1)), DeviceConfiguration::ProfileSwitch::unchanged);
  EXPECT_TRUE(writesOf(fw::kSystemInfo).empty());
  EXPECT_EQ(config.profile.value(), 0);
}

// Save pressed while a rename is on its way waits for it: the name is
// stored, and the device is not left marked unsaved.
TEST_F(ConfigurationFrames, ASavePressedWhileARenameIsOnItsWayStoresTheName) {
  const ZuviDevice device = plug("keypad").front();
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  firmware(0).hold_replies();
  ASSERT_TRUE(renameTo(frame, "Desk Pad"));
  QTest::mouseClick(frame->sideMenu()->saveButton(), Qt::LeftButton);
  firmware(0).release_replies();
  ASSERT_TRUE(processUntil([&] { return model(0).stored_record(fw::kDeviceName, 0) == utf16Field("Desk Pad", 32); }));
  EXPECT_TRUE(processUntil([&] { return !unsaved(device); }));
  settle();
  EXPECT_FALSE(unsaved(device));
}

// Save waits for the writes asked before it: meanwhile its button, in the
// drawer and beside the page alike, turns its busy sign and says what the
// save waits for, then that it saves, until the device has answered. A Save
// pressed meanwhile goes out and answers too; a save the device does not
// answer ends the sign as well.
TEST_F(ConfigurationFrames, ASaveShowsThatItWaitsAndWhatForUntilItIsAnswered) {
  const ZuviDevice device = plug("keypad").front();
  window()->resize(1200, 800);
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  const auto savesSent = [&] {
    const auto received = firmware(0).received();
    return std::count_if(received.begin(), received.end(), [](const auto& request) { return request.cmd == fw::kSave; });
  };
  firmware(0).hold_replies();
  ASSERT_TRUE(renameTo(frame, "Desk Pad"));

  window()->resize(800, 800);
  settle();
  QTest::mouseClick(frame->bar()->menuButton(), Qt::LeftButton);
  SaveButton* drawerSave = frame->drawerMenu()->saveButton();
  EXPECT_FALSE(drawerSave->busy());
  const QPoint place = drawerSave->mapTo(window(), QPoint(0, 0));
  QTest::mouseClick(drawerSave, Qt::LeftButton);
  QTest::mouseClick(drawerSave, Qt::LeftButton);
  settle();
  EXPECT_TRUE(drawerSave->busy());
  EXPECT_EQ(toolTipText(drawerSave), "Waiting for the changes on their way to the device");
  EXPECT_EQ(drawerSave->mapTo(window(), QPoint(0, 0)), place) << "the button stays under the pointer";
  EXPECT_EQ(savesSent(), 0) << "the saves wait for the name";

  // The name is answered: both saves go out, their answers held.
  firmware(0).release_replies();
  firmware(0).hold_replies();
  ASSERT_TRUE(processUntil([&] { return savesSent() == 2; }));
  settle();
  EXPECT_TRUE(drawerSave->busy());
  EXPECT_EQ(toolTipText(drawerSave), "Saving...");
  // The menu beside the page shows the same once the frame is wide.
  frame->drawer()->close();
  window()->resize(1200, 800);
  settle();
  SaveButton* save = frame->sideMenu()->saveButton();
  EXPECT_TRUE(save->busy());
  EXPECT_EQ(toolTipText(save), "Saving...");
  firmware(0).release_replies();
  ASSERT_TRUE(processUntil([&] { return !save->busy(); }));
  EXPECT_TRUE(toolTipText(save).isEmpty());
  EXPECT_EQ(shortMessage(frame), "Save Succeeded");
  EXPECT_FALSE(unsaved(device));
  EXPECT_EQ(model(0).stored_record(fw::kDeviceName, 0), utf16Field("Desk Pad", 32));

  const auto silent = silentDevice();
  firmware(0).drop_replies(1000);
  QTest::mouseClick(save, Qt::LeftButton);
  EXPECT_TRUE(save->busy());
  ASSERT_TRUE(processUntil([&] { return shortMessage(frame) == "Save Failed"; }));
  EXPECT_FALSE(save->busy());
  firmware(0).drop_replies(0);
}

TEST_F(ConfigurationFrames, RenameMarksUnsavedAndSaveStoresIt) {
  const ZuviDevice device = plug("keypad").front();
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  SaveButton* save = frame->sideMenu()->saveButton();
  EXPECT_FALSE(save->unsaved());

  for (const char* name : {"Desk Pad", "Left"}) {
    dialogs.answerNext([name](QDialog* dialog) {
      auto* field = find<QLineEdit>(dialog, "textField");
      EXPECT_EQ(dialog->windowTitle(), "Device Name");
      field->setText(name);
      find<QAbstractButton>(dialog, "ok")->click();
    });
    QTest::mouseClick(frame->header()->editButton(), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return frame->configuration().deviceName() == QString(name); }));
    EXPECT_EQ(model(0).record(fw::kDeviceName, 0), utf16Field(name, 32));
  }
  // Both renames sent the device's own record length.
  for (const auto& payload : writesOf(fw::kDeviceName)) EXPECT_EQ(payload.size(), 32u);
  // The header follows the name from the event loop.
  EXPECT_TRUE(processUntil([&] { return frame->header()->name()->toolTip() == "Left"; }));
  EXPECT_TRUE(unsaved(device));
  EXPECT_TRUE(save->unsaved());
  EXPECT_EQ(save->ink(), unsavedChangesColor(false));
  shoot(window(), "configuration_frame_keypad_unsaved");
  EXPECT_EQ(model(0).stored_record(fw::kDeviceName, 0), utf16Field("Pad 4", 32));

  // A save the device does not answer keeps the mark.
  {
    const auto silent = silentDevice();
    firmware(0).drop_replies(1000);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return shortMessage(frame) == "Save Failed"; }));
    firmware(0).drop_replies(0);
  }
  EXPECT_TRUE(unsaved(device));

  QTest::mouseClick(save, Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return shortMessage(frame) == "Save Succeeded"; }));
  EXPECT_FALSE(unsaved(device));
  EXPECT_FALSE(save->unsaved());
  EXPECT_EQ(model(0).stored_record(fw::kDeviceName, 0), utf16Field("Left", 32));
}

TEST_F(ConfigurationFrames, ASaveClearsOnlyItsDeviceAndNoChangeMadeAfterIt) {
  const auto devices = plug("keypad,keyboard");
  ConfigurationFrame* frame = open(devices[1]);
  ASSERT_NE(frame, nullptr);
  DeviceList::work(devices[0])->markUnsaved();
  frame->configuration().configChanged();

  // A change made while the save is on its way is not stored by it.
  firmware(1).delay_replies(std::chrono::milliseconds(200));
  QTest::mouseClick(frame->sideMenu()->saveButton(), Qt::LeftButton);
  frame->configuration().configChanged();
  ASSERT_TRUE(processUntil([&] { return shortMessage(frame) == "Save Succeeded"; }));
  firmware(1).delay_replies(std::chrono::milliseconds(0));
  EXPECT_TRUE(unsaved(devices[1]));

  QTest::mouseClick(frame->sideMenu()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return !unsaved(devices[1]); }));
  // The other device keeps its mark, so the exit guard still asks.
  EXPECT_TRUE(unsaved(devices[0]));
}

TEST_F(ConfigurationFrames, LeavingWithUnsavedChangesAsksFirst) {
  const ZuviDevice device = plug("keypad").front();
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  QPointer<ConfigurationFrame> guard(frame);
  frame->configuration().configChanged();

  dialogs.answerNext([](QDialog* dialog) {
    EXPECT_EQ(dialog->objectName(), "leaveDialog");
    EXPECT_EQ(dialog->windowTitle(), "Has Unsaved Changes!");
    find<QAbstractButton>(dialog, "cancel")->click();
  });
  QTest::mouseClick(frame->bar()->backButton(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
  settle();
  EXPECT_EQ(ConfigurationFrame::current(), frame);
  EXPECT_EQ(navigator()->currentWidget(), frame);

  dialogs.answerNext([](QDialog* dialog) { find<QAbstractButton>(dialog, "confirm")->click(); });
  QTest::mouseClick(frame->bar()->backButton(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return deleted(guard); }));
  EXPECT_EQ(navigator()->currentWidget(), home);
  // Leaving does not save: the mark stays for the exit guard.
  EXPECT_TRUE(unsaved(device));

  // Without unsaved changes the frame is left at once.
  DeviceList::hasUnsavedChanges.value()->clear();
  frame = open(device);
  guard = frame;
  QTest::mouseClick(frame->bar()->backButton(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return deleted(guard); }));
  EXPECT_TRUE(dialogs.allAnswered());
}

TEST_F(ConfigurationFrames, SwitchingDevicesLeavesNothingOfTheFirst) {
  const auto devices = plug("keypad,keyboard");
  window()->resize(1200, 800);
  ConfigurationFrame* first = open(devices[0]);
  ASSERT_NE(first, nullptr);
  QPointer<ConfigurationFrame> firstFrame(first);
  QPointer<DeviceConfiguration> firstConfig(&first->configuration());
  // A layer count no product has: the second frame's key page sets its own.
  constexpr int kFirstLayerCount = 7;
  first->configuration().setFnLayerCount(kFirstLayerCount);
  first->configuration().rotateKeyboards();
  ImageStores* firstStores = &first->configuration().imageStores();
  first->configuration().configChanged();

  // Opening another device while one is open asks about the unsaved changes.
  dialogs.answerNext([](QDialog* dialog) { find<QAbstractButton>(dialog, "confirm")->click(); });
  ConfigurationFrame::open(devices[1]);
  ASSERT_TRUE(processUntil([&] {
    ConfigurationFrame* shown = ConfigurationFrame::current();
    return shown && shown->device() == devices[1] && shown->pageElement();
  }));
  ASSERT_TRUE(processUntil([&] { return deleted(firstFrame) && deleted(firstConfig); }));
  DeviceConfiguration& second = ConfigurationFrame::current()->configuration();
  EXPECT_EQ(second.apiList(), model(1).profile().api_list);
  EXPECT_NE(second.fnLayerCount(), kFirstLayerCount);
  EXPECT_EQ(second.keyboardRotation(), 0);
  EXPECT_EQ(second.analogKeyInfoVer(), std::nullopt);
  EXPECT_NE(&second.imageStores(), firstStores);
  EXPECT_EQ(BatteryLevel::openPageDevice(), devices[1]);
  EXPECT_EQ(navigator()->count(), 2);  // the start screen and one frame

  // Asking for the frame that is open changes nothing.
  ConfigurationFrame* shown = ConfigurationFrame::current();
  ConfigurationFrame::open(devices[1]);
  settle();
  EXPECT_EQ(ConfigurationFrame::current(), shown);
  EXPECT_EQ(navigator()->count(), 2);
}

TEST_F(ConfigurationFrames, ADeviceThatLeavesClosesItsFrameAndDialogs) {
  const ZuviDevice device = plug("keypad").front();
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  QPointer<ConfigurationFrame> guard(frame);
  QPointer<DeviceConfiguration> config(&frame->configuration());
  frame->configuration().configChanged();
  QTest::mouseClick(frame->header()->editButton(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([] { return page_test::openDialog("textFieldDialog") != nullptr; }));
  QPointer<QDialog> rename(page_test::openDialog("textFieldDialog"));

  const std::size_t sent = firmware(0).received().size();
  unplug(0);
  ASSERT_TRUE(processUntil([&] { return deleted(guard) && deleted(config) && deleted(rename); }));
  EXPECT_EQ(navigator()->currentWidget(), home);
  EXPECT_EQ(ConfigurationFrame::current(), nullptr);
  // Its poll and dialogs are gone with it: nothing more went to the device.
  processUntil([] { return false; }, 300);
  EXPECT_EQ(firmware(0).received().size(), sent);
}

TEST_F(ConfigurationFrames, NarrowFramesKeepTheMenuInADrawer) {
  const ZuviDevice device = plug("keyboard").front();
  window()->resize(1000, 800);  // exactly 1000 is still wide
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  DeviceConfiguration& config = frame->configuration();
  EXPECT_FALSE(config.isNarrow.value().value_or(true));
  EXPECT_TRUE(frame->sideMenu()->isVisible());

  window()->resize(999, 800);
  settle();
  EXPECT_TRUE(config.isNarrow.value().value_or(false));
  EXPECT_FALSE(frame->sideMenu()->isVisible());
  EXPECT_FALSE(frame->profileButtons()->isVisible());
  EXPECT_FALSE(frame->bar()->cpuUsage()->isVisible());
  EXPECT_TRUE(find<QLabel>(frame, "narrowCpuUsage")->isVisible());
  ASSERT_TRUE(frame->profileDropdown()->isVisible());
  auto* dropdown = frame->profileDropdown()->dropdown();
  EXPECT_EQ(dropdown->options(), (std::vector<DropdownOption>{{0, "Profile 1"}, {1, "Profile 2"}, {2, "Profile 3"},
                                                              {3, "Profile 4"}}));
  EXPECT_EQ(dropdown->description(), "Profile: Profile 1");

  // The drop-down switches the profile like the tabs.
  dropdown->comboBox()->setCurrentIndex(1);
  dropdown->comboBox()->activated(1);
  ASSERT_TRUE(processUntil([&] { return config.profile.value() == 1; }));

  ASSERT_TRUE(frame->bar()->menuButton()->isVisible());
  QTest::mouseClick(frame->bar()->menuButton(), Qt::LeftButton);
  EXPECT_TRUE(frame->drawer()->isOpen());
  EXPECT_EQ(entryNames(frame->drawerMenu()), entryNames(frame->sideMenu()));
  grab(window(), "configuration_frame_keyboard_drawer_light");
  QTest::mouseClick(find<MenuEntry>(frame->drawerMenu(), "LightConfigEntry"), Qt::LeftButton);
  EXPECT_EQ(frame->pageElement()->objectName(), "LightConfig");
  EXPECT_FALSE(frame->drawer()->isOpen());
  EXPECT_TRUE(frame->drawerMenu()->entry(ConfigPage::lightConfig)->selected());
  EXPECT_TRUE(frame->sideMenu()->entry(ConfigPage::lightConfig)->selected());

  // Back from the settings, which rebuild the menus: still in the drawer.
  QPointer<SideMenu> menuBefore = frame->sideMenu();
  find<QToolButton>(frame->bar(), "settingsButton")->click();
  settle();
  ASSERT_NE(navigator()->currentWidget(), frame);
  find<QToolButton>(navigator()->currentWidget(), "backButton")->click();
  settle();
  ASSERT_EQ(navigator()->currentWidget(), frame);
  EXPECT_TRUE(deleted(menuBefore)) << "the menus were rebuilt";
  EXPECT_FALSE(frame->sideMenu()->isVisible());
  EXPECT_TRUE(frame->bar()->menuButton()->isVisible());

  // Back to wide: the menu stands beside the page again.
  window()->resize(1200, 800);
  settle();
  EXPECT_TRUE(frame->sideMenu()->isVisible());
  EXPECT_FALSE(frame->bar()->menuButton()->isVisible());
}

// The device keeps 16 characters of a name (32 bytes): neither dialog
// takes a 17th, so nothing typed is cut off unseen.
TEST_F(ConfigurationFrames, ANameTakesNoMoreCharactersThanTheDeviceKeeps) {
  const ZuviDevice device = plug("keypad").front();
  const QString typed = QStringLiteral("Left hand pad 2026");
  const QString kept = typed.left(16);
  struct Case {
    int width;
    const char* field;
  };
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  for (const Case& layout : {Case{1200, "textField"}, Case{900, "name"}}) {
    SCOPED_TRACE(layout.width);
    window()->resize(layout.width, 800);
    settle();
    dialogs.answerNext([&](QDialog* dialog) {
      auto* field = find<QLineEdit>(dialog, layout.field);
      field->selectAll();
      QTest::keyClicks(field, typed);
      EXPECT_EQ(field->text(), kept);
      QTest::keyClick(field, Qt::Key_Backspace);
      QTest::keyClicks(field, QStringLiteral("67"));
      EXPECT_EQ(field->text(), typed.left(15) + "6");
      QTest::keyClick(field, Qt::Key_Backspace);
      QTest::keyClicks(field, kept.right(1));
      for (const char* button : {"ok", "save"})
        if (auto* confirm = dialog->findChild<QAbstractButton*>(QString::fromLatin1(button))) confirm->click();
    });
    QTest::mouseClick(frame->header()->editButton(), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return frame->configuration().deviceName() == kept; }));
    EXPECT_EQ(model(0).record(fw::kDeviceName, 0), utf16Field(kept.toStdString(), 32));
    ASSERT_TRUE(program_test::await(frame->configuration().rename("Pad 4")));
  }
}

TEST_F(ConfigurationFrames, TheNarrowEditDialogChecksItsFieldsAndWritesOnlyChanges) {
  AppSettings::devMode = true;
  const ZuviDevice device = plug("keypad").front();
  window()->resize(900, 800);
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);

  // An empty name is refused in the dialog, which shows why without
  // growing or moving; an unchanged one writes nothing.
  dialogs.answerNext([](QDialog* dialog) {
    EXPECT_EQ(dialog->objectName(), "deviceEditDialog");
    EXPECT_EQ(find<QLineEdit>(dialog, "vid")->text(), "0x8089");
    EXPECT_EQ(find<QLineEdit>(dialog, "pid")->text(), "0x0101");
    const QRect before = dialog->geometry();
    const QPoint save = find<QAbstractButton>(dialog, "save")->mapToGlobal(QPoint(0, 0));
    const QPoint vid = find<QLineEdit>(dialog, "vid")->mapToGlobal(QPoint(0, 0));
    find<QLineEdit>(dialog, "name")->setText("  ");
    find<QAbstractButton>(dialog, "save")->click();
    settle();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(find<QLabel>(dialog, "nameError")->text(), "Name can't be empty");
    EXPECT_TRUE(find<QLabel>(dialog, "nameError")->isVisible());
    EXPECT_EQ(dialog->geometry(), before);
    EXPECT_EQ(find<QAbstractButton>(dialog, "save")->mapToGlobal(QPoint(0, 0)), save);
    EXPECT_EQ(find<QLineEdit>(dialog, "vid")->mapToGlobal(QPoint(0, 0)), vid) << "the field below stays";
    find<QLineEdit>(dialog, "name")->setText("Pad 4");
    find<QAbstractButton>(dialog, "save")->click();
  });
  const std::size_t names = writesOf(fw::kDeviceName).size();
  const std::size_t systemInfos = writesOf(fw::kSystemInfo).size();
  QTest::mouseClick(frame->header()->editButton(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && !page_test::openDialog("deviceEditDialog"); }));
  settle();
  EXPECT_EQ(writesOf(fw::kDeviceName).size(), names);
  EXPECT_EQ(writesOf(fw::kSystemInfo).size(), systemInfos);
  EXPECT_FALSE(unsaved(device));

  // New ids are written after a confirmation; 0 is refused in the dialog.
  dialogs.answerNext([](QDialog* dialog) {
    auto* pid = find<QLineEdit>(dialog, "pid");
    pid->setText("0");
    find<QAbstractButton>(dialog, "save")->click();
    EXPECT_EQ(find<QLabel>(dialog, "pidError")->text(), "Invalid PID");
    pid->setText("0x1234");
    find<QAbstractButton>(dialog, "save")->click();
  });
  dialogs.answerNext([](QDialog* dialog) {
    EXPECT_EQ(dialog->objectName(), "usbIdConfirmDialog");
    EXPECT_TRUE(find<QLabel>(dialog, "question")->text().contains("PID 0x1234"));
    find<QAbstractButton>(dialog, "confirm")->click();
  });
  QTest::mouseClick(frame->header()->editButton(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return writesOf(fw::kSystemInfo).size() > systemInfos; }));
  const auto written = writesOf(fw::kSystemInfo).at(systemInfos);
  EXPECT_EQ(written[12] | written[13] << 8, 0x8089);
  EXPECT_EQ(written[14] | written[15] << 8, 0x1234);
  ASSERT_TRUE(processUntil([&] { return unsaved(device); }));
}

// A dialog of the header confirmed as it was filled in is no edit: the
// name in the wide dialog (OK or Enter) and in the narrow one, and the wide
// header's VID and PID (also typed anew as the same number), write nothing,
// ask nothing and mark nothing unsaved.
TEST_F(ConfigurationFrames, AnEditConfirmedUnchangedWritesNothing) {
  AppSettings::devMode = true;
  const ZuviDevice device = plug("keypad").front();
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  struct Case {
    int width;
    const char* opener;   // "name", "vid" or "pid"
    const char* confirm;  // a button, or "enter" in the field
    const char* typed;    // over the whole field; nullptr: nothing typed
  };
  for (const Case& c : {Case{1200, "name", "ok", nullptr}, Case{1200, "name", "enter", nullptr},
                        Case{900, "name", "save", nullptr}, Case{1200, "vid", "ok", nullptr},
                        Case{1200, "pid", "enter", nullptr}, Case{1200, "vid", "ok", "32905"}}) {
    SCOPED_TRACE(std::string(c.opener) + (c.typed ? std::string(" typed as ") + c.typed : std::string()) + ", " +
                 c.confirm + " at " + std::to_string(c.width));
    window()->resize(c.width, 800);
    settle();
    const std::size_t names = writesOf(fw::kDeviceName).size();
    const std::size_t systemInfos = writesOf(fw::kSystemInfo).size();
    // The changes marked, which a case before may have left marked.
    const quint64 marked = DeviceList::work(device)->changeCount();
    dialogs.answerNext([c](QDialog* dialog) {
      auto* field = dialog->findChild<QLineEdit*>("textField");
      if (c.typed) {
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
      }
      if (std::string(c.confirm) == "enter")
        QTest::keyClick(field, Qt::Key_Return);
      else
        find<QAbstractButton>(dialog, QString::fromLatin1(c.confirm))->click();
    });
    const std::string opener = c.opener;
    QTest::mouseClick(opener == "name"  ? static_cast<QWidget*>(frame->header()->editButton())
                      : opener == "vid" ? frame->header()->vendorId()
                                        : frame->header()->productId(),
                      Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] {
      return dialogs.allAnswered() && !page_test::openDialog("textFieldDialog") &&
             !page_test::openDialog("deviceEditDialog");
    }));
    program_test::await(device.get_device_info());
    settle();
    EXPECT_EQ(page_test::openDialog("usbIdConfirmDialog"), nullptr);
    if (QDialog* asked = page_test::openDialog("usbIdConfirmDialog")) asked->reject();
    EXPECT_EQ(writesOf(fw::kDeviceName).size(), names);
    EXPECT_EQ(writesOf(fw::kSystemInfo).size(), systemInfos);
    EXPECT_EQ(DeviceList::work(device)->changeCount(), marked);
  }
  EXPECT_FALSE(unsaved(device));
}

TEST_F(ConfigurationFrames, UsbIdsInTheWideHeaderAreForDeveloperModeOnly) {
  const ZuviDevice device = plug("keypad").front();
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->header()->vendorId()->isVisible());
  frame->leave();
  ASSERT_TRUE(processUntil([&] { return ConfigurationFrame::current() == nullptr; }));

  AppSettings::devMode = true;
  frame = open(device);
  ASSERT_TRUE(frame->header()->vendorId()->isVisible());
  EXPECT_EQ(frame->header()->vendorId()->text(), "VID: 0x8089");
  EXPECT_EQ(frame->header()->productId()->text(), "PID: 0x0101");
  grab(window(), "configuration_frame_keypad_dev_mode_light");
  const std::size_t before = writesOf(fw::kSystemInfo).size();

  // The field refuses what is no 16-bit number; 0 is refused on OK.
  dialogs.answerNext([](QDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Change PID");
    auto* field = find<QLineEdit>(dialog, "textField");
    EXPECT_EQ(field->text(), "0x0101");
    field->selectAll();
    QTest::keyClicks(field, "65536");
    EXPECT_EQ(field->text(), "6553");
    field->setText("0");
    find<QAbstractButton>(dialog, "ok")->click();
  });
  QTest::mouseClick(frame->header()->productId(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return shortMessage(frame) == "Invalid PID"; }));
  EXPECT_EQ(writesOf(fw::kSystemInfo).size(), before);

  // Declining the confirmation writes nothing; confirming writes the pair.
  for (const char* answer : {"cancel", "confirm"}) {
    dialogs.answerNext([](QDialog* dialog) {
      find<QLineEdit>(dialog, "textField")->setText("0x1234");
      find<QAbstractButton>(dialog, "ok")->click();
    });
    dialogs.answerNext([answer](QDialog* dialog) { find<QAbstractButton>(dialog, answer)->click(); });
    QTest::mouseClick(frame->header()->vendorId(), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
  }
  ASSERT_TRUE(processUntil([&] { return unsaved(device) && writesOf(fw::kSystemInfo).size() > before; }));
  const auto written = writesOf(fw::kSystemInfo);
  ASSERT_EQ(written.size(), before + 1);
  EXPECT_EQ(written[before][12] | written[before][13] << 8, 0x1234);
  EXPECT_EQ(written[before][14] | written[before][15] << 8, 0x0101);
  // The header keeps showing the ids of the present connection.
  EXPECT_EQ(frame->header()->vendorId()->text(), "VID: 0x8089");
}

// Whether `widget` lies wholly inside the viewport of `area`.
bool shownIn(const QScrollArea* area, const QWidget* widget) {
  return area->viewport()->rect().contains(QRect(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size()));
}

bool entryShown(SideMenu* menu, ConfigPage page) {
  return shownIn(find<QScrollArea>(menu, "sideMenuList"), menu->entry(page));
}

// In developer mode the header also shows the USB ids: the tabs still get
// their room on the narrowest wide frame, and a device with more tabs than
// fit scrolls them with the bar beneath them, inside the app bar.
// The id dialog starts from and compares with the ids the device holds, not
// those of the present connection: typing the connection's id back after
// another was written is an edit, and the next Save stores it.
TEST_F(ConfigurationFrames, TheIdDialogShowsTheIdsTheDeviceHolds) {
  AppSettings::devMode = true;
  const ZuviDevice device = plug("keypad").front();
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  const auto typeVendorId = [&](const char* id, const char* shown) {
    dialogs.answerNext([id, shown](QDialog* dialog) {
      auto* field = find<QLineEdit>(dialog, "textField");
      EXPECT_EQ(field->text(), shown);
      field->selectAll();
      QTest::keyClicks(field, id);
      find<QAbstractButton>(dialog, "ok")->click();
    });
    dialogs.answerNext([](QDialog* dialog) { find<QAbstractButton>(dialog, "confirm")->click(); });
    QTest::mouseClick(frame->header()->vendorId(), Qt::LeftButton);
  };
  const auto heldVendorId = [&] {
    const auto record = model(0).system_info();
    return record[12] | record[13] << 8;
  };

  // Once the device has answered the write: what the frame then knows it holds.
  const auto holds = [&](int id) {
    return processUntil([&] {
      return heldVendorId() == id && frame->configuration().heldVendorId() == id && dialogs.allAnswered();
    });
  };
  typeVendorId("0x1234", "0x8089");
  ASSERT_TRUE(holds(0x1234));
  typeVendorId("0x8089", "0x1234");
  ASSERT_TRUE(holds(0x8089));
  EXPECT_EQ(writesOf(fw::kSystemInfo).size(), 2u);
  EXPECT_TRUE(unsaved(device));
  EXPECT_EQ(frame->header()->vendorId()->text(), "VID: 0x8089") << "the connection's";
}

TEST_F(ConfigurationFrames, ProfileTabsKeepTheirRoomBesideTheDeveloperHeader) {
  AppSettings::devMode = true;
  auto many = zuvi::testing::analog_keyboard();
  many.system_info[5] = 0xF0;  // 15 profiles
  const ZuviDevice keyboard = plug("keyboard").front();
  const ZuviDevice crowded = plugProfile(many);

  ConfigurationFrame* frame = open(keyboard);
  ASSERT_NE(frame, nullptr);
  for (int width : {1000, 1200, 1600}) {
    SCOPED_TRACE(width);
    window()->resize(width, 800);
    settle();
    ASSERT_TRUE(frame->header()->vendorId()->isVisible());
    ProfileButtons* tabs = frame->profileButtons();
    EXPECT_FALSE(tabs->horizontalScrollBar()->isVisible());
    for (ProfileButton* tab : tabs->buttons()) EXPECT_TRUE(shownIn(tabs, tab)) << tab->text().toStdString();
    // The name gives way before the tabs do, but stays readable.
    EXPECT_GE(frame->header()->name()->width(), frame->header()->name()->minimumSizeHint().width());
    if (width != 1600) shoot(window(), QStringLiteral("configuration_frame_keyboard_dev_mode_%1").arg(width));
  }

  frame->leave();
  ASSERT_TRUE(processUntil([&] { return ConfigurationFrame::current() == nullptr; }));
  window()->resize(1000, 800);
  frame = open(crowded);
  ASSERT_NE(frame, nullptr);
  ProfileButtons* tabs = frame->profileButtons();
  ASSERT_EQ(tabs->buttons().size(), 15u);
  QScrollBar* bar = tabs->horizontalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  const int barTop = bar->mapTo(tabs, QPoint(0, 0)).y();
  for (ProfileButton* tab : tabs->buttons()) EXPECT_LE(tab->mapTo(tabs, QPoint(0, tab->height())).y(), barTop);
  EXPECT_LE(tabs->mapTo(frame->bar(), QPoint(0, tabs->height())).y(), frame->bar()->height());
  shoot(window(), "configuration_frame_fifteen_profiles");
}

// Entries far down the menu are scrolled to when their page is shown: in the
// menu beside the page, and in the drawer's menu when the drawer opens.
TEST_F(ConfigurationFrames, TheMenuScrollsToTheSelectedEntry) {
  AppSettings::devMode = true;
  const ZuviDevice device = plug("keyboard").front();
  window()->resize(1200, 480);
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  const auto sections = sideMenuSections(frame->configuration().apiList(), true);
  const ConfigPage first = sections.front().pages.front();
  const ConfigPage last = sections.back().pages.back();
  EXPECT_TRUE(entryShown(frame->sideMenu(), first));
  ASSERT_FALSE(entryShown(frame->sideMenu(), last)) << "the window is short enough for the menu to scroll";

  frame->showPage(last);
  settle();
  EXPECT_TRUE(entryShown(frame->sideMenu(), last));
  frame->showPage(first);
  settle();
  EXPECT_TRUE(entryShown(frame->sideMenu(), first));
  shoot(window(), "configuration_frame_short_window");

  // A page opened with the frame: its entry is in view from the start.
  frame->leave();
  ASSERT_TRUE(processUntil([&] { return ConfigurationFrame::current() == nullptr; }));
  frame = page_test::openFrame(device, last);
  ASSERT_NE(frame, nullptr);
  settle();
  EXPECT_TRUE(entryShown(frame->sideMenu(), last));

  window()->resize(900, 480);
  settle();
  frame->showPage(first);
  QTest::mouseClick(frame->bar()->menuButton(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(entryShown(frame->drawerMenu(), first));
  QTest::mouseClick(frame->drawerMenu()->entry(first), Qt::LeftButton);
  frame->showPage(last);
  QTest::mouseClick(frame->bar()->menuButton(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(entryShown(frame->drawerMenu(), last));
  shoot(window(), "configuration_frame_short_window_drawer");
}

// The keyboard's menu with the developer's pages, the longest there is: in
// an 800 px high window every entry shows, without a scroll bar, beside the
// page and in the narrow frame's drawer; in every language each label shows
// whole (on two lines where one is too short), the selected bold one too.
TEST_F(ConfigurationFrames, TheMenuShowsEveryEntryWholeInAnEightHundredPixelWindow) {
  AppSettings::devMode = true;
  const ZuviDevice device = plug("keyboard").front();
  window()->resize(1200, 800);
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  for (const char* language : {"en", "ru", "es", "vi", "zh"}) {
    AppLocale::setLocate(QLocale(QString::fromLatin1(language)));
    for (const int width : {1200, 700}) {
      SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
      window()->resize(width, 800);
      settle();
      SideMenu* menu = frame->sideMenu();
      if (width == 700) {
        QTest::mouseClick(frame->bar()->menuButton(), Qt::LeftButton);
        settle();
        menu = frame->drawerMenu();
      }
      EXPECT_FALSE(find<QScrollArea>(menu, "sideMenuList")->verticalScrollBar()->isVisible());
      for (ConfigPage page : {ConfigPage::keyConfig, ConfigPage::deviceTesting, ConfigPage::meter})
        EXPECT_TRUE(entryShown(menu, page)) << pageClassName(page).toStdString();
      for (QAbstractButton* row : menu->findChildren<QAbstractButton*>()) {
        row->grab();
        EXPECT_FALSE(showsCutText(row)) << row->text().toStdString();
        auto* entry = dynamic_cast<MenuEntry*>(row);
        if (!entry) continue;
        const ConfigPage shown = menu->selectedPage();
        entry->setSelected(true);
        entry->grab();
        EXPECT_FALSE(showsCutText(entry)) << "selected: " << entry->text().toStdString();
        entry->setSelected(menu->entry(shown) == entry);
      }
      if (width == 700) {
        shoot(window(), QStringLiteral("configuration_frame_keyboard_dev_mode_drawer_%1").arg(language));
        frame->drawer()->close();
      } else {
        shoot(window(), QStringLiteral("configuration_frame_keyboard_dev_mode_800_%1").arg(language));
      }
    }
  }
  AppLocale::setLocate(std::nullopt);
}

TEST_F(ConfigurationFrames, FunctionLayerSwitchingAwaitsTheDevice) {
  const ZuviDevice device = plug("keypad").front();
  // Without a frame, whose key page would learn the layer count.
  DeviceConfiguration& config = openContext(device);
  const auto failure = [&](int layer) {
    const auto answer = program_test::await(config.setDeviceFnLayer(layer));
    return answer ? QString() : answer.error();
  };
  EXPECT_EQ(failure(0), "Can't get current device");  // the layer count is not known yet
  config.setFnLayerCount(2);
  EXPECT_EQ(failure(2), "Invalid layer");
  EXPECT_EQ(failure(-1), "Invalid layer");
  EXPECT_EQ(failure(1), QString());
  EXPECT_EQ(model(0).fn_layer(), 1);

  {
    const auto silent = silentDevice();
    firmware(0).drop_replies(1000);
    EXPECT_EQ(failure(0), "Failed to communicate with device");
    firmware(0).drop_replies(0);
  }
  EXPECT_EQ(model(0).fn_layer(), 1);
}

}  // namespace

namespace {

TEST_F(ConfigurationFrames, ADeviceThatDoesNotAnswerShowsTheFailureAndRetryReadsItAgain) {
  timing.reply_limit = kSilentDeviceReplyLimit;
  const ZuviDevice device = plug("keypad").front();
  firmware(0).drop_replies(100000);
  ConfigurationFrame::open(device);
  ConfigurationFrame* frame = ConfigurationFrame::current();
  ASSERT_NE(frame, nullptr);
  QPointer<ConfigurationFrame> guard(frame);
  // Both reads time out.
  ASSERT_TRUE(processUntil([&] { return find<QWidget>(frame, "pageFailure")->isVisible(); }, 3000));
  EXPECT_EQ(frame->pageElement(), nullptr);
  EXPECT_EQ(find<QLabel>(frame, "pageFailureText")->text(), "Failed to communicate with device");
  EXPECT_EQ(frame->header()->name()->toolTip(), "Loading...");
  EXPECT_FALSE(frame->header()->editButton()->isVisible());
  EXPECT_FALSE(frame->bar()->menuButton()->isVisible());
  EXPECT_TRUE(frame->configuration().apiList().empty());

  firmware(0).drop_replies(0);
  find<QPushButton>(frame, "pageRetry")->click();
  EXPECT_TRUE(find<QWidget>(frame, "pageLoading")->isVisible());
  ASSERT_TRUE(processUntil([&] { return frame->pageElement() != nullptr; }));
  EXPECT_FALSE(frame->configuration().apiList().empty());
  frame->leave();
  ASSERT_TRUE(processUntil([&] { return deleted(guard); }));
  EXPECT_EQ(navigator()->currentWidget(), home);
}

TEST_F(ConfigurationFrames, TextsFollowTheLanguage) {
  const ZuviDevice device = plug("keypad").front();
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  auto* binding = frame->sideMenu()->entry(ConfigPage::keyConfig);
  EXPECT_EQ(binding->text(), "Binding");
  AppLocale::setLocate(QLocale("es"));
  settle();
  const AppL10n spanish = AppL10n::of();
  EXPECT_EQ(binding->text(), spanish.key_binding());
  EXPECT_NE(binding->text(), "Binding");
  EXPECT_EQ(frame->bar()->cpuUsage()->text(), spanish.cpu_usage() + ": 0%");
  EXPECT_EQ(find<QLabel>(frame->pageElement(), "pageTitle")->text(), spanish.key_binding());
  EXPECT_EQ(frame->sideMenu()->saveButton()->text(), spanish.save());
  AppLocale::setLocate(std::nullopt);
}

// The narrow frame's profile drop-down takes its title and entries from the
// text table and follows a language change, keeping the chosen profile.
TEST_F(ConfigurationFrames, TheNarrowProfileChoiceFollowsTheLanguage) {
  const ZuviDevice device = plug("keyboard").front();
  window()->resize(700, 800);
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  DropDownSingleSelection* dropdown = frame->profileDropdown()->dropdown();
  dropdown->comboBox()->setCurrentIndex(2);
  dropdown->comboBox()->activated(2);
  ASSERT_TRUE(processUntil([&] { return frame->configuration().profile.value() == 2; }));

  for (const char* language : {"ru", "zh", "en"}) {
    SCOPED_TRACE(language);
    AppLocale::setLocate(QLocale(QString::fromLatin1(language)));
    settle();
    const QString profile = AppL10n::of().profile();
    EXPECT_EQ(dropdown->options(), (std::vector<DropdownOption>{{0, profile + " 1"},
                                                                {1, profile + " 2"},
                                                                {2, profile + " 3"},
                                                                {3, profile + " 4"}}));
    EXPECT_EQ(dropdown->description(), profile + ": " + profile + " 3");
  }
  EXPECT_EQ(dropdown->description(), "Profile: Profile 3");
  AppLocale::setLocate(std::nullopt);
}

TEST_F(ConfigurationFrames, DialogsOfTheHeaderAndOfLeaving) {
  shootDialog("device_edit_dialog", [this] {
    return showDeviceEditDialog(window(), {"Pad 4", "0x8089", "0x0101"}, 32, true, [](auto) {});
  });
  shootDialog("usb_id_confirm_dialog", [this] { return showUsbIdConfirmDialog(window(), 0x8089, 0x1234, [](bool) {}); });
  shootDialog("leave_dialog", [this] { return showLeaveDialog(window(), [](bool) {}); });

  // Each dialog answers once, also when it is closed some other way.
  std::vector<bool> answers;
  QDialog* leave = showLeaveDialog(window(), [&](bool confirmed) { answers.push_back(confirmed); });
  find<QAbstractButton>(leave, "confirm")->click();
  settle();
  QDialog* other = showLeaveDialog(window(), [&](bool confirmed) { answers.push_back(confirmed); });
  other->close();
  settle();
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

}  // namespace
