// The work on its way to the analog keyboard as the frame and the analog
// key page follow it: a profile pick while a calibration waits for its keys
// offers the calibration's Cancel on its cover and goes on once it is
// cancelled, or ends at once when the profile shown is picked again; a
// calibration outlives its page, which finds it again with its prompt, its
// Cancel and its hold on Save; an edit made while the device's own profile
// key is heard, before the page could read the new profile, stays off the
// profile it was not made on.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "pages/analog_key/analog_key_config.hpp"
#include "pages/analog_key/trigger_option.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/frame_bar.hpp"
#include "widgets/common/icon_button.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "pages/key_config/key_config.hpp"
#include "pages/hand_checks_support.hpp"
#include "pages/page_harness.hpp"
#include "services/device_list/device_list.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "widgets/common/busy_cover.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/common/profile_button.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/keyboard/key_marks.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::testing::Bytes;
namespace fw = zuvi::testing::fw_cmd;

constexpr std::size_t kKeys = 68;

class WorkOnItsWay : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AppSettings::devMode = false;
    // Replies are held on purpose for a while.
    timing.reply_limit = std::chrono::seconds(30);
    show(new QWidget);
    window()->resize(1200, 900);
  }

  ConfigurationFrame* frame = nullptr;

  template <typename Page>
  Page* showFromTheMenu(ConfigPage page) {
    auto* entry = find<QWidget>(frame->sideMenu(), pageClassName(page) + QStringLiteral("Entry"));
    EXPECT_NE(entry, nullptr);
    if (!entry) return nullptr;
    page_test::clickThroughTheWindow(entry);
    return processUntil([&] { return frame->currentPage() == page; }) ? page_test::loadedPage<Page>(frame) : nullptr;
  }

  AnalogKeyConfig* openAnalogPage(const ZuviDevice& device) {
    frame = page_test::openFrame(device, ConfigPage::analogkeyConfig);
    auto* page = page_test::loadedPage<AnalogKeyConfig>(frame);
    settle();
    return page;
  }

  // Scrolls `widget` into view, as the user does, and clicks it through the
  // window; whether the click reached it.
  static bool click(QWidget* widget) {
    settle();
    hand_checks::bringIntoView(widget);
    return page_test::clickThroughTheWindow(widget);
  }

  static void tap(AnalogKeyConfig* page, std::size_t key) {
    Keyboard* keyboard = page->keyboard();
    page_test::clickThroughTheWindow(keyboard, keyboard->keyBox(page->keyLayouts().at(key)).center().toPoint());
    QTest::qWait(320);  // two taps within the double-tap time count as one
  }

  static QString calibrationMark(AnalogKeyConfig* page, std::size_t key) {
    for (const auto& overlay : page->keyLayouts().at(key)->value()->overlays)
      if (const auto* mark = dynamic_cast<const AnalogkeyNotCalibratedOverlay*>(overlay.get())) return mark->text();
    return {};
  }

  bool saveSentSince(std::size_t product, std::size_t from) {
    const auto received = firmware(product).received();
    return std::any_of(received.begin() + std::ptrdiff_t(from), received.end(),
                       [](const auto& request) { return request.cmd == fw::kSave; });
  }
};

// Calibrate All, then another profile: the switch waits for the calibration,
// and the cover over the page says so and offers its Cancel, which a click
// through the window reaches. Cancelled, every key goes back as it was and
// the switch goes on; nothing stays covered and the device is as saved.
TEST_F(WorkOnItsWay, APickDuringACalibrationOffersItsCancelAndGoesOnOnceCancelled) {
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openAnalogPage(device);
  ASSERT_NE(page, nullptr);
  std::vector<Bytes> before;
  for (std::size_t key = 0; key < kKeys; ++key) before.push_back(working(0, fw::kAnalogV2, std::uint8_t(key)));
  ASSERT_TRUE(click(find<QAbstractButton>(page, "calibrateAllButton")));
  ASSERT_TRUE(processUntil([&] { return model(0).calibrating(40); }));

  page_test::clickThroughTheWindow(find<ProfileButton>(frame, "profile1"));
  BusyCover* cover = nullptr;
  ASSERT_TRUE(processUntil([&] {
    cover = find<BusyCover>(frame->pageElement(), "busyCover");
    return cover && cover->cancelButton()->isVisible();
  }));
  EXPECT_EQ(cover->waitedFor()->text(), "Waiting for the calibration to end");
  EXPECT_TRUE(find<ProfileButton>(frame, "profile1")->onItsWay());
  settle();
  EXPECT_EQ(model(0).selected_profile(), 0) << "the switch waits for the calibration";
  shoot(window(), QStringLiteral("pick_waiting_for_a_calibration"));

  ASSERT_TRUE(page_test::clickThroughTheWindow(cover->cancelButton())) << "the cover's Cancel is in reach";
  ASSERT_TRUE(processUntil([&] {
    auto* shown = dynamic_cast<DevicePage*>(frame->pageElement());
    return model(0).selected_profile() == 1 && shown && shown->state() == DevicePage::State::content &&
           !find<QWidget>(shown, "busyCover") && !find<ProfileButton>(frame, "profile1")->onItsWay();
  }));
  EXPECT_EQ(frame->configuration().profile.value(), 1);
  EXPECT_FALSE(model(0).any_calibrating());
  for (std::size_t key = 0; key < kKeys; ++key)
    EXPECT_EQ(working(0, fw::kAnalogV2, std::uint8_t(key)), before[key]) << key;
  EXPECT_FALSE(unsaved(device)) << "the device holds what it stores";
}

// Calibrate All, Profile 2 (its switch waits for the calibration), then
// Profile 1 again, the profile shown: the pick is taken back. The cover goes
// at once, showing the calibration's prompt, and no tab is marked; nothing
// of the switch is left on the device's line, so another page loads while
// the calibration runs, and a Save waits for the calibration alone. Once the
// calibration is cancelled the device is still on profile 1: no switch was
// written, and the Save stored the keys as they were.
TEST_F(WorkOnItsWay, APickTakenBackWhileItWaitsForACalibrationEndsAtOnce) {
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openAnalogPage(device);
  ASSERT_NE(page, nullptr);
  const Bytes before = working(0, fw::kAnalogV2, 40);
  const std::size_t switchWrites = writesOf(fw::kSystemInfo).size();
  ASSERT_TRUE(click(find<QAbstractButton>(page, "calibrateAllButton")));
  ASSERT_TRUE(processUntil([&] { return model(0).calibrating(40); }));
  page_test::clickThroughTheWindow(find<ProfileButton>(frame, "profile1"));
  ASSERT_TRUE(processUntil([&] {
    auto* cover = find<BusyCover>(frame->pageElement(), "busyCover");
    return cover && cover->cancelButton()->isVisible();
  }));

  page_test::clickThroughTheWindow(find<ProfileButton>(frame, "profile0"));
  settle();
  EXPECT_EQ(find<QWidget>(page, "busyCover"), nullptr) << "the cover goes with the pick";
  for (const char* tab : {"profile0", "profile1"}) EXPECT_FALSE(find<ProfileButton>(frame, tab)->onItsWay()) << tab;
  EXPECT_TRUE(find<ProfileButton>(frame, "profile0")->selected());
  EXPECT_TRUE(find<QWidget>(page, "calibrationBar")->isVisible()) << "the calibration's prompt shows again";
  EXPECT_EQ(calibrationMark(page, 40), "Calibrating");
  const auto work = DeviceList::work(device);
  const auto jobs = work->jobs();
  ASSERT_EQ(jobs.size(), 1u) << "nothing of the switch is left on the line";
  EXPECT_EQ(jobs.front(), CalibrationRun::of(device));
  shoot(window(), QStringLiteral("pick_taken_back_during_a_calibration"));

  EXPECT_NE(showFromTheMenu<KeyConfig>(ConfigPage::keyConfig), nullptr);
  EXPECT_EQ(dynamic_cast<DevicePage*>(frame->pageElement())->state(), DevicePage::State::content)
      << "a page loads while the calibration runs";
  const std::size_t from = firmware(0).received().size();
  ASSERT_TRUE(page_test::clickThroughTheWindow(frame->sideMenu()->saveButton()));
  settle();
  EXPECT_FALSE(saveSentSince(0, from)) << "Save waits for the calibration";

  page = showFromTheMenu<AnalogKeyConfig>(ConfigPage::analogkeyConfig);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(click(find<QAbstractButton>(page, "cancelCalibrationButton")));
  ASSERT_TRUE(processUntil([&] { return !CalibrationRun::of(device) && saveSentSince(0, from) && !unsaved(device); }));
  settle();
  EXPECT_EQ(model(0).selected_profile(), 0);
  EXPECT_EQ(writesOf(fw::kSystemInfo).size(), switchWrites) << "no switch went out";
  EXPECT_EQ(frame->configuration().profile.value(), 0);
  EXPECT_FALSE(model(0).any_calibrating());
  EXPECT_EQ(stored(0, fw::kAnalogV2, 40), before);
  EXPECT_TRUE(work->lineIdle());
}

// A pick taken back and another profile picked while the same calibration
// still runs: the new switch waits for it with the cover's Cancel, and
// lands once it is cancelled; the one taken back writes nothing.
TEST_F(WorkOnItsWay, AProfilePickedAfterAPickTakenBackIsTheOneThatLands) {
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openAnalogPage(device);
  ASSERT_NE(page, nullptr);
  const std::size_t switchWrites = writesOf(fw::kSystemInfo).size();
  ASSERT_TRUE(click(find<QAbstractButton>(page, "calibrateAllButton")));
  ASSERT_TRUE(processUntil([&] { return model(0).calibrating(40); }));
  const auto coverWithCancel = [&]() -> BusyCover* {
    auto* cover = find<BusyCover>(frame->pageElement(), "busyCover");
    return cover && cover->cancelButton()->isVisible() ? cover : nullptr;
  };
  page_test::clickThroughTheWindow(find<ProfileButton>(frame, "profile1"));
  ASSERT_TRUE(processUntil([&] { return coverWithCancel() != nullptr; }));
  page_test::clickThroughTheWindow(find<ProfileButton>(frame, "profile0"));
  ASSERT_TRUE(processUntil([&] { return !find<QWidget>(page, "busyCover"); }));
  page_test::clickThroughTheWindow(find<ProfileButton>(frame, "profile2"));
  ASSERT_TRUE(processUntil([&] { return coverWithCancel() != nullptr; }));
  EXPECT_TRUE(find<ProfileButton>(frame, "profile2")->onItsWay());

  ASSERT_TRUE(page_test::clickThroughTheWindow(coverWithCancel()->cancelButton()));
  ASSERT_TRUE(processUntil([&] {
    auto* shown = dynamic_cast<DevicePage*>(frame->pageElement());
    return model(0).selected_profile() == 2 && shown && shown->state() == DevicePage::State::content &&
           !find<QWidget>(shown, "busyCover") && !find<ProfileButton>(frame, "profile2")->onItsWay();
  }));
  settle();
  const auto written = writesOf(fw::kSystemInfo);
  ASSERT_EQ(written.size(), switchWrites + 1) << "one switch went out";
  EXPECT_EQ(written.back()[5] & 0x0F, 2);
  EXPECT_EQ(frame->configuration().profile.value(), 2);
  EXPECT_FALSE(model(0).any_calibrating());
}

// Q calibrated, then Binding and Analog Key again: the page finds the
// calibration with its prompt, Q marked and selected. Its Cancel ends it on
// the device; a Save pressed during it waits for it and stores Q as it was.
// Without a Save, the device stays marked as saved once the key is back.
TEST_F(WorkOnItsWay, ACalibrationFoundAgainOnItsPageEndsWithItsCancelAndHoldsSave) {
  constexpr std::size_t kQ = 16;
  for (const bool savePressed : {false, true}) {
    SCOPED_TRACE(savePressed ? "Save pressed during it" : "no Save");
    const ZuviDevice device = plug("keyboard").back();
    const std::size_t product = savePressed ? 1 : 0;
    AnalogKeyConfig* page = openAnalogPage(device);
    ASSERT_NE(page, nullptr);
    const Bytes before = working(product, fw::kAnalogV2, kQ);
    tap(page, kQ);
    ASSERT_TRUE(click(find<QAbstractButton>(page, "calibrateButton")));
    ASSERT_TRUE(processUntil([&] { return model(product).calibrating(kQ); }));

    ASSERT_NE(showFromTheMenu<KeyConfig>(ConfigPage::keyConfig), nullptr);
    page = showFromTheMenu<AnalogKeyConfig>(ConfigPage::analogkeyConfig);
    ASSERT_NE(page, nullptr);
    settle();
    EXPECT_TRUE(page->calibrating());
    EXPECT_TRUE(find<QWidget>(page, "calibrationBar")->isVisible());
    EXPECT_EQ(find<QLabel>(page, "calibrationText")->text(), "Press the key all the way down and release it");
    EXPECT_EQ(calibrationMark(page, kQ), "Calibrating");
    EXPECT_EQ(page->selectedKeys(), std::vector<int>{int(kQ)}) << "the key waited for is the one shown";

    const std::size_t from = firmware(product).received().size();
    if (savePressed) {
      ASSERT_TRUE(page_test::clickThroughTheWindow(frame->sideMenu()->saveButton()));
      settle();
      EXPECT_FALSE(saveSentSince(product, from)) << "Save waits for the calibration";
    }
    ASSERT_TRUE(click(find<QAbstractButton>(page, "cancelCalibrationButton")));
    ASSERT_TRUE(processUntil([&] { return !model(product).calibrating(kQ) && !CalibrationRun::of(device); }));
    EXPECT_EQ(working(product, fw::kAnalogV2, kQ), before);
    if (savePressed) {
      ASSERT_TRUE(processUntil([&] { return saveSentSince(product, from) && !unsaved(device); }));
      EXPECT_EQ(stored(product, fw::kAnalogV2, kQ), before);
    }
    EXPECT_FALSE(unsaved(device));
    EXPECT_TRUE(processUntil([&] { return calibrationMark(page, kQ).isEmpty() && !page->calibrating(); }));
  }
}

// The frame left while a calibration waits for its key: nothing shows its
// prompt any more, so it ends as a Cancel ends it, the key as it was (the
// program's end closes the frame the same way).
TEST_F(WorkOnItsWay, LeavingTheFrameEndsACalibrationWithTheKeyAsItWas) {
  constexpr std::size_t kKey = 30;
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openAnalogPage(device);
  ASSERT_NE(page, nullptr);
  const Bytes before = working(0, fw::kAnalogV2, kKey);
  tap(page, kKey);
  ASSERT_TRUE(click(find<QAbstractButton>(page, "calibrateButton")));
  ASSERT_TRUE(processUntil([&] { return model(0).calibrating(kKey); }));
  ASSERT_TRUE(page_test::clickThroughTheWindow(frame->bar()->backButton()));
  ASSERT_TRUE(processUntil([&] { return !ConfigurationFrame::current() && !CalibrationRun::of(device); }));
  EXPECT_FALSE(model(0).calibrating(kKey));
  EXPECT_EQ(working(0, fw::kAnalogV2, kKey), before);
  EXPECT_FALSE(unsaved(device));
}

// The device's own profile key is heard on the library's thread while the
// UI does not run, and a trigger level is typed right then, before the page
// could read the new profile: the edit was made on the records of the
// profile the page shows, so it never reaches the new one, and the user is
// told it was dropped.
TEST_F(WorkOnItsWay, AnEditTypedAsTheDevicesProfileKeyIsHeardStaysOffTheNewProfile) {
  constexpr std::uint8_t kKey = 7;
  zuvi::testing::DeviceProfile keyboard = zuvi::testing::analog_keyboard();
  keyboard.keep_per_profile(fw::kAnalogV2);
  const ZuviDevice device = plugProfile(keyboard);
  AnalogKeyConfig* page = openAnalogPage(device);
  ASSERT_NE(page, nullptr);
  tap(page, kKey);
  QLineEdit* field = find<TriggerOption>(page, "triggerField")->numberField()->lineEdit();
  page_test::clickThroughTheWindow(field);
  ASSERT_EQ(QApplication::focusWidget(), field);
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  const Bytes heldOnTheNewProfile = model(0).record_in(1, fw::kAnalogV2, kKey);

  ASSERT_TRUE(pressTheProfileKey(0, device, 1));
  QTest::keyClicks(field, "1.7");
  QTest::keyClick(field, Qt::Key_Return);

  EXPECT_TRUE(page_test::toldOfDroppedEdits(window()));
  ASSERT_TRUE(processUntil([&] {
    return frame->configuration().profile.value() == 1 && page->state() == DevicePage::State::content &&
           DeviceList::work(device)->lineIdle();
  }));
  for (const auto& write : model(0).profile_writes())
    EXPECT_FALSE(write.profile == 1 && write.cmd == fw::kAnalogV2) << "record " << int(write.index);
  EXPECT_EQ(model(0).record_in(1, fw::kAnalogV2, kKey), heldOnTheNewProfile);
  EXPECT_EQ(page->records().at(kKey).into_vec(), heldOnTheNewProfile) << "the page shows the new profile's record";
}

}  // namespace
