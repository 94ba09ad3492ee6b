// The Touch Sensitivity page against the emulated screen pad and its touch
// keys: the first key selected with its live reading, a zero reset taken
// from the key's reading (also when the page is left at once, and with a
// trigger write of the key waiting), the trigger slider held to the key's
// range, kept in the record while dragged and written once when let go (at
// once for a key, never for the wheel) and brought to a press on its track,
// each key's last value kept while another key is edited, one key selected
// at a time, the poll only while the page is shown, and screenshots.
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>

#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/hand_checks.hpp"
#include "pages/page_harness.hpp"
#include "pages/touch_sensitivity/touch_sensitivity.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "widgets/keyboard/keyboard.hpp"

namespace {

using page_test::processUntil;
using page_test::settle;
using zuvi::testing::Bytes;
using zuvi::testing::Layout;
namespace fw = zuvi::testing::fw_cmd;

class TouchPage : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AppSettings::devMode = false;
    show(new QWidget);
    window()->resize(1200, 800);
  }

  DeviceTouchSensitivity* openTouchPage() {
    frame = page_test::openFrame(plug("lcd").front(), ConfigPage::touchSensitivety);
    auto* page = page_test::loadedPage<DeviceTouchSensitivity>(frame);
    if (page) settle();
    return page;
  }

  static Bytes touchRecord(std::uint16_t trigger, std::uint16_t range, std::uint16_t raw, std::uint16_t zero) {
    return Layout().u16(trigger).u16(range).u16(raw).u16(zero).done();
  }

  // Drags the slider's handle `dx` pixels along its groove with the mouse.
  static void dragSlider(QSlider* slider, int dx) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QPoint grip =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    QTest::mousePress(slider, Qt::LeftButton, {}, grip);
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(slider, grip + QPoint(dx * step / 4, 0));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, grip + QPoint(dx, 0));
  }

  std::size_t touchReads() {
    std::size_t reads = 0;
    for (const auto& request : firmware(0).received()) reads += request.cmd == fw::kTouch && request.payload.empty();
    return reads;
  }

  std::uint16_t fieldOnDevice(std::uint8_t key, std::size_t offset) {
    const Bytes record = working(0, fw::kTouch, key);
    return std::uint16_t(record[offset] | record[offset + 1] << 8);
  }

  ConfigurationFrame* frame = nullptr;
};

TEST_F(TouchPage, OpensOnTheFirstKeyAndShowsItsReading) {
  DeviceTouchSensitivity* page = openTouchPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->editedKey(), 0);
  EXPECT_TRUE(page->polling());
  // The emulated pad reads 512 against a zero position of 480.
  ASSERT_TRUE(processUntil([&] { return page->delta() == 32; }));
  EXPECT_EQ(page_test::find<QLabel>(page, "sensorData")->text(), QStringLiteral("Sensor Data: 32"));
  EXPECT_TRUE(writesOf(fw::kTouch).empty()) << "reading writes nothing";
}

TEST_F(TouchPage, AResetTakesTheKeysReadingAsZero) {
  DeviceTouchSensitivity* page = openTouchPage();
  ASSERT_NE(page, nullptr);
  QTest::mouseClick(page->resetButton(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return fieldOnDevice(0, 6) == 512; }));
  ASSERT_TRUE(processUntil([&] { return page->delta() == 0; }));
  EXPECT_EQ(writesOf(fw::kTouch).size(), 1u);
  EXPECT_EQ(fieldOnDevice(0, 0), 300) << "the trigger value stays";
  EXPECT_TRUE(unsaved(frame->device()));
}

TEST_F(TouchPage, AResetOfAPageLeftAtOnceStillReachesTheDevice) {
  DeviceTouchSensitivity* page = openTouchPage();
  ASSERT_NE(page, nullptr);
  QTest::mouseClick(page->resetButton(), Qt::LeftButton);
  frame->showPage(ConfigPage::keyConfig);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(processUntil([&] { return fieldOnDevice(0, 6) == 512; }));
  EXPECT_EQ(fieldOnDevice(0, 0), 300) << "the trigger value stays";
  EXPECT_TRUE(unsaved(frame->device()));
}

// The key's newest trigger value waits behind its first on its way, and a
// poll's read is out, when Reset is pressed: the device ends with both the
// newest trigger and the new zero.
TEST_F(TouchPage, AResetWithATriggerWriteOfTheKeyWaitingEndsWithBoth) {
  timing.reply_limit = std::chrono::seconds(30);
  DeviceTouchSensitivity* page = openTouchPage();
  ASSERT_NE(page, nullptr);
  QSlider* slider = page->slider();
  firmware(0).hold_replies();
  const std::size_t reads = touchReads();
  ASSERT_TRUE(processUntil([&] { return touchReads() > reads; }));
  dragSlider(slider, slider->width() / 4);
  ASSERT_TRUE(processUntil([&] { return !writesOf(fw::kTouch).empty(); }));
  dragSlider(slider, slider->width() / 8);
  const int newest = slider->value();
  QTest::mouseClick(page->resetButton(), Qt::LeftButton);
  firmware(0).release_replies();

  ASSERT_TRUE(processUntil([&] { return fieldOnDevice(0, 6) == 512 && fieldOnDevice(0, 0) == newest; }));
  settle();
  EXPECT_EQ(fieldOnDevice(0, 6), 512);
  EXPECT_EQ(fieldOnDevice(0, 0), newest);
}

TEST_F(TouchPage, TheSliderStaysInTheKeysRangeAndWritesWhatItShows) {
  const auto device = plug("lcd").front();
  model(0).set_record(fw::kTouch, 0, touchRecord(900, 800, 512, 480));
  frame = page_test::openFrame(device, ConfigPage::touchSensitivety);
  auto* page = page_test::loadedPage<DeviceTouchSensitivity>(frame);
  ASSERT_NE(page, nullptr);
  settle();
  EXPECT_EQ(page->slider()->maximum(), 800);
  EXPECT_EQ(page->slider()->value(), 800);
  EXPECT_TRUE(writesOf(fw::kTouch).empty()) << "showing the range writes nothing";

  for (int value : {100, 250, 640}) page->slider()->setValue(value);
  ASSERT_TRUE(processUntil([&] { return fieldOnDevice(0, 0) == 640; }));
  EXPECT_EQ(page_test::find<QLabel>(page, "triggerValue")->text(), QStringLiteral("640"));
  EXPECT_LE(writesOf(fw::kTouch).size(), 3u);
  EXPECT_TRUE(unsaved(device));
}

// While the thumb is dragged the key's record follows it and nothing goes to
// the device; the release writes the last value, once.
TEST_F(TouchPage, ADragKeepsItsValueInTheRecordAndWritesOnceWhenItEnds) {
  DeviceTouchSensitivity* page = openTouchPage();
  ASSERT_NE(page, nullptr);
  QSlider* slider = page->slider();
  const auto device = frame->device();
  auto* trigger = page_test::find<QLabel>(page, "triggerValue");
  page_test::dragSlider(slider, {500, 700, 450}, [&](int) {
    // Every write the page sent is in once the device answers a later read.
    ASSERT_TRUE(program_test::await(device.get_device_info()));
    settle();
    EXPECT_EQ(page->records()[0].trigger_value(), slider->value());
    EXPECT_EQ(trigger->text(), QString::number(slider->value()));
    EXPECT_TRUE(writesOf(fw::kTouch).empty()) << "written while held";
    EXPECT_FALSE(unsaved(device)) << "marked unsaved while held";
  });
  const int released = slider->value();
  ASSERT_NE(released, 300);
  ASSERT_TRUE(processUntil([&] { return fieldOnDevice(0, 0) == released; }));
  ASSERT_TRUE(program_test::await(device.get_device_info()));
  settle();
  EXPECT_EQ(writesOf(fw::kTouch).size(), 1u);
  EXPECT_TRUE(unsaved(device));
}

// A step by key writes at once; the wheel over the slider writes nothing.
TEST_F(TouchPage, AKeyStepWritesAtOnceAndTheWheelNothing) {
  DeviceTouchSensitivity* page = openTouchPage();
  ASSERT_NE(page, nullptr);
  QSlider* slider = page->slider();
  const auto device = frame->device();
  hand_checks::roll(slider, slider->rect().center(), -1);
  ASSERT_TRUE(program_test::await(device.get_device_info()));
  settle();
  EXPECT_EQ(slider->value(), 300);
  EXPECT_TRUE(writesOf(fw::kTouch).empty());

  slider->setFocus();
  QTest::keyClick(slider, Qt::Key_Right);
  ASSERT_TRUE(processUntil([&] { return fieldOnDevice(0, 0) == 301; }));
  EXPECT_EQ(writesOf(fw::kTouch).size(), 1u);
  EXPECT_TRUE(unsaved(device));
}

// A press on the track brings the thumb to the value under it (a pixel
// covers a few), and that value is written once.
TEST_F(TouchPage, APressOnTheTrackBringsTheThumbThere) {
  DeviceTouchSensitivity* page = openTouchPage();
  ASSERT_NE(page, nullptr);
  QSlider* slider = page->slider();
  ASSERT_EQ(slider->value(), 300);
  const int span = page_test::thumbPointOf(slider, slider->maximum()).x() - page_test::thumbPointOf(slider, 0).x();
  const int perPixel = (slider->maximum() + span - 1) / span;
  const QPoint at = slider->mapTo(window(), page_test::thumbPointOf(slider, 877));
  QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(processUntil([&] { return fieldOnDevice(0, 0) != 300; }));
  settle();
  EXPECT_NEAR(slider->value(), 877, perPixel);
  EXPECT_EQ(fieldOnDevice(0, 0), slider->value());
  EXPECT_EQ(page_test::find<QLabel>(page, "triggerValue")->text(), QString::number(slider->value()));
  EXPECT_EQ(model(0).record_writes(fw::kTouch, 0), 1u);
  EXPECT_TRUE(unsaved(frame->device()));
}

// Key 0's last value waits while its first is on its way; an edit of key 2
// made meanwhile goes after it and takes nothing of its place.
TEST_F(TouchPage, EachKeyKeepsItsLastValueWhileAnotherKeyIsEdited) {
  timing.reply_limit = std::chrono::seconds(30);
  DeviceTouchSensitivity* page = openTouchPage();
  ASSERT_NE(page, nullptr);
  QSlider* slider = page->slider();
  firmware(0).hold_replies();
  dragSlider(slider, slider->width() / 4);
  ASSERT_TRUE(processUntil([&] { return !writesOf(fw::kTouch).empty(); }));
  dragSlider(slider, slider->width() / 8);
  const int lastOfKey0 = slider->value();
  ASSERT_NE(fieldOnDevice(0, 0), lastOfKey0) << "the first value is on its way, the last one waits";

  Keyboard* keyboard = page->keyboard();
  QTest::mouseClick(keyboard, Qt::LeftButton, {}, keyboard->keyBox(page->keys().at(2)).center().toPoint());
  ASSERT_EQ(page->editedKey(), 2);
  dragSlider(slider, -slider->width() / 4);
  const int lastOfKey2 = slider->value();
  firmware(0).release_replies();

  // Key 0's waiting write goes before key 2's.
  ASSERT_TRUE(processUntil([&] { return fieldOnDevice(2, 0) == lastOfKey2; }));
  EXPECT_EQ(fieldOnDevice(0, 0), lastOfKey0);
}

TEST_F(TouchPage, OneKeyAtATimeAndThePollOnlyWhileShown) {
  DeviceTouchSensitivity* page = openTouchPage();
  ASSERT_NE(page, nullptr);
  Keyboard* keyboard = page->keyboard();
  QTest::keyPress(keyboard, Qt::Key_Control);
  QTest::mouseClick(keyboard, Qt::LeftButton, {}, keyboard->keyBox(page->keys().at(2)).center().toPoint());
  QTest::keyRelease(keyboard, Qt::Key_Control);
  EXPECT_EQ(keyboard->selected()->size(), 1u);
  EXPECT_EQ(page->editedKey(), 2);

  EXPECT_TRUE(page->polling());
  page->hide();
  EXPECT_FALSE(page->polling());
  page->show();
  EXPECT_TRUE(page->polling());
}

// The pad has nine keys and three touch records.
TEST_F(TouchPage, AKeyWithoutATouchRecordOffersNothingToSet) {
  DeviceTouchSensitivity* page = openTouchPage();
  ASSERT_NE(page, nullptr);
  Keyboard* keyboard = page->keyboard();
  QTest::mouseClick(keyboard, Qt::LeftButton, {}, keyboard->keyBox(page->keys().at(5)).center().toPoint());
  EXPECT_EQ(page->editedKey(), std::nullopt);
  EXPECT_FALSE(page_test::find<QLabel>(page, "sensorData")->isVisible());
  EXPECT_FALSE(page->resetButton()->isEnabled());
  EXPECT_FALSE(page->slider()->isEnabled());
  settle();
  EXPECT_TRUE(writesOf(fw::kTouch).empty());
}

// The pad has nine keys and three touch records.
TEST_F(TouchPage, AKeyWithoutATouchRecordShowsNothingOfTheKeyBefore) {
  DeviceTouchSensitivity* page = openTouchPage();
  ASSERT_NE(page, nullptr);
  QSlider* slider = page->slider();
  const int before = slider->value();
  dragSlider(slider, slider->width() / 4);
  ASSERT_NE(slider->value(), before);
  const int dragged = slider->value();
  ASSERT_TRUE(processUntil([&] { return fieldOnDevice(0, 0) == dragged; }));

  auto* rangeMax = page_test::find<QLabel>(page, "triggerRangeMax");
  auto* trigger = page_test::find<QLabel>(page, "triggerValue");
  ASSERT_NE(rangeMax, nullptr);
  ASSERT_NE(trigger, nullptr);
  Keyboard* keyboard = page->keyboard();
  QTest::mouseClick(keyboard, Qt::LeftButton, {}, keyboard->keyBox(page->keys().at(5)).center().toPoint());
  ASSERT_EQ(page->editedKey(), std::nullopt);
  EXPECT_FALSE(slider->isEnabled());
  EXPECT_EQ(slider->maximum(), 0);
  EXPECT_EQ(slider->value(), 0);
  EXPECT_EQ(rangeMax->text(), QStringLiteral("0"));
  EXPECT_FALSE(trigger->isVisible());

  // Back on the key with a record, its own values come back.
  QTest::mouseClick(keyboard, Qt::LeftButton, {}, keyboard->keyBox(page->keys().at(0)).center().toPoint());
  ASSERT_EQ(page->editedKey(), 0);
  EXPECT_TRUE(slider->isEnabled());
  EXPECT_EQ(slider->value(), dragged);
  EXPECT_EQ(trigger->text(), QString::number(dragged));
  EXPECT_TRUE(trigger->isVisible());
}

TEST_F(TouchPage, Screenshots) {
  DeviceTouchSensitivity* page = openTouchPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(processUntil([&] { return page->delta() == 32; }));
  for (const auto& [width, layout] : {std::pair{1200, "wide"}, std::pair{900, "narrow"}}) {
    window()->resize(width, 800);
    settle();
    shoot(window(), QStringLiteral("touch_sensitivity_lcd_%1").arg(layout));
  }
}

}  // namespace
