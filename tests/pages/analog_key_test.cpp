// The analog key page against the emulated products: settings typed for
// several keys and what the device then holds, working and stored; the
// settings given to every key; a key without a stroke; calibration of one
// key and of all keys on a clock of the test's own, cancelled (the keys
// written back as they were) and given up after its last read, and the
// calibration marks of keys that carry an advanced key; the zero position,
// also with an edit of the key waiting; a save pressed during a calibration,
// its prompt in view, also when it is cancelled; the live travel, polled only while
// the page shows and painted only for the keys that moved; the trigger
// record's texts, its zero line and its switch; screenshots.
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <optional>
#include <string>

#include "device_context/device_configuration.hpp"
#include "l10n/app_locale.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/analog_key/advanced_range_slider.hpp"
#include "pages/analog_key/analog_key_config.hpp"
#include "pages/analog_key/draggable_levels.hpp"
#include "pages/analog_key/live_travel.hpp"
#include "pages/analog_key/trigger_colors.hpp"
#include "pages/analog_key/trigger_option.hpp"
#include "pages/analog_key/analog_key_record.hpp"
#include "pages/analog_key/record_plot.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "pages/layout_audit.hpp"
#include "pages/page_harness.hpp"
#include "pages/visible_texts.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/common/switch_button.hpp"
#include "widgets/keyboard/key_marks.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/keyboard/keyboard_key_style.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::testing::Bytes;
namespace fw = zuvi::testing::fw_cmd;

// Offsets of a version-2 record as the firmware lays it out.
constexpr std::size_t kZeroPosAt = 4;
constexpr std::size_t kMaxValueAt = 6;
constexpr std::size_t kStrokeAt = 8;
constexpr std::size_t kRtModeAt = 9;
constexpr std::size_t kTriggerAt = 12;
constexpr std::size_t kReleaseAt = 14;
constexpr std::size_t kRtAreaAt = 18;
constexpr std::size_t kRtTriggerAt = 20;
constexpr std::size_t kRtReleaseAt = 22;
// Where a key record's binding on layer 0 starts.
constexpr std::size_t kKeyHead = 16;

int wordAt(const Bytes& record, std::size_t at) { return record.at(at) | record.at(at + 1) << 8; }

void putWord(Bytes& record, std::size_t at, int value) {
  record.at(at) = std::uint8_t(value);
  record.at(at + 1) = std::uint8_t(value >> 8);
}

// The calibration's waits, ended by the test.
class ManualClock : public WaitClock {
 public:
  zuvi::runtime::Task<void> after(std::chrono::milliseconds) override {
    zuvi::runtime::Promise<void> done;
    if (released_) done.set();
    else pending_.push_back(done);
    return done.task();
  }
  bool waiting() const { return !pending_.empty(); }
  // Ends the waits that are out.
  void fire() {
    auto now = std::move(pending_);
    pending_.clear();
    for (auto& wait : now) wait.set();
  }
  // Every wait ends at once from now on.
  void release() {
    released_ = true;
    fire();
  }

 private:
  std::vector<zuvi::runtime::Promise<void>> pending_;
  bool released_ = false;
};

// Counts the paint events a widget gets.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* watched) { watched->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class AnalogKeyPage : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AppSettings::devMode = false;
    show(new QWidget);
    window()->resize(1200, 900);
  }
  void TearDown() override {
    clock->release();
    AnalogKeyRecord::recordEnabled = true;
    PageTest::TearDown();
  }

  // On a keyboard whose profiles keep analog records of their own, profile
  // 1 with a trigger of 2.5 mm on key 0: Apply to all on a device whose
  // replies are held, the first record's write on its way and the others
  // waiting. `ownTrigger`: the trigger the second profile's keys hold;
  // `from`: where the device's requests stood before.
  void applyToAllWithRepliesHeld(AnalogKeyConfig*& page, int& ownTrigger, std::size_t& from) {
    timing.reply_limit = std::chrono::seconds(30);
    zuvi::testing::DeviceProfile profile = zuvi::testing::analog_keyboard();
    profile.keep_per_profile(fw::kAnalogV2);
    putWord(profile.tables[fw::kAnalogV2].records[0], kTriggerAt, 2500);
    page = openInFrame(plugProfile(profile));
    ASSERT_NE(page, nullptr);
    ownTrigger = wordAt(profile.other_profiles.at(0).at(fw::kAnalogV2).records[30], kTriggerAt);
    ASSERT_NE(ownTrigger, 2500);
    from = firmware(0).received().size();
    firmware(0).hold_replies();
    click(page, "applyToAllButton");
    ASSERT_TRUE(processUntil([&] { return analogWrites(from).size() == 1; }));
  }

  // The page in the device's frame, as the side menu opens it.
  AnalogKeyConfig* openInFrame(const ZuviDevice& device) {
    frame = page_test::openFrame(device, ConfigPage::analogkeyConfig);
    auto* page = page_test::loadedPage<AnalogKeyConfig>(frame);
    if (!page) return nullptr;
    EXPECT_EQ(page->state(), DevicePage::State::content);
    settle();
    return page;
  }

  // The page on its own, waiting on the test's clock.
  AnalogKeyConfig* openWithClock(const ZuviDevice& device) {
    DeviceConfiguration& context = openContext(device);
    auto* page = new AnalogKeyConfig(context, nullptr, clock);
    show(page);
    EXPECT_TRUE(processUntil([&] { return page->state() == DevicePage::State::content; }));
    settle();
    return page;
  }

  static void tap(AnalogKeyConfig* page, std::size_t key, Qt::KeyboardModifiers modifiers = {}) {
    Keyboard* keyboard = page->keyboard();
    if (modifiers & Qt::ControlModifier) QTest::keyPress(keyboard, Qt::Key_Control);
    QTest::mouseClick(keyboard, Qt::LeftButton, {}, keyboard->keyBox(page->keyLayouts().at(key)).center().toPoint());
    if (modifiers & Qt::ControlModifier) QTest::keyRelease(keyboard, Qt::Key_Control);
    QTest::qWait(320);  // two taps within the double-tap time count as one
  }

  // Clicks into a field, selects all and types `text` key by key.
  static void type(AnalogKeyConfig* page, const QString& field, const QString& text, bool enter = false) {
    auto* shown = find<TriggerOption>(page, field);
    ASSERT_NE(shown, nullptr) << field.toStdString();
    QLineEdit* edit = shown->numberField()->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    if (enter) QTest::keyClick(edit, Qt::Key_Return);
  }

  static void click(AnalogKeyConfig* page, const QString& name) {
    auto* button = find<QAbstractButton>(page, name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // Analog record writes by index since request `from`.
  std::vector<int> analogWrites(std::size_t from = 0) {
    std::vector<int> indexes;
    const auto received = firmware(0).received();
    for (std::size_t i = from; i < received.size(); ++i)
      if (received[i].cmd == fw::kAnalogV2 && !received[i].payload.empty()) indexes.push_back(received[i].index);
    return indexes;
  }
  std::size_t analogReads(std::uint8_t index) {
    std::size_t reads = 0;
    for (const auto& request : firmware(0).received())
      reads += request.cmd == fw::kAnalogV2 && request.payload.empty() && request.index == index;
    return reads;
  }

  // Lets the calibration's waits end one by one until it is over; how many
  // waits it took.
  int runCalibrationOut(AnalogKeyConfig* page) {
    int waits = 0;
    while (page->calibrating()) {
      if (!processUntil([&] { return clock->waiting() || !page->calibrating(); })) return -1;
      if (clock->waiting()) {
        clock->fire();
        ++waits;
      }
    }
    return waits;
  }

  // The text of the calibration mark a key shows, empty without one.
  static QString calibrationMark(AnalogKeyConfig* page, std::size_t key) {
    for (const auto& overlay : page->keyLayouts().at(key)->value()->overlays)
      if (const auto* mark = dynamic_cast<const AnalogkeyNotCalibratedOverlay*>(overlay.get())) return mark->text();
    return {};
  }

  static bool carriesAdvancedKey(AnalogKeyConfig* page, std::size_t key) {
    const auto& overlays = page->keyLayouts().at(key)->value()->overlays;
    return std::any_of(overlays.begin(), overlays.end(),
                       [](const auto& overlay) { return dynamic_cast<const AdvKeyOverlay*>(overlay.get()); });
  }

  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  ConfigurationFrame* frame = nullptr;
};

TEST_F(AnalogKeyPage, TypedLevelsGoToEverySelectedKeyAndASaveStoresThem) {
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openInFrame(device);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->records().size(), 68u);
  tap(page, 5, Qt::ControlModifier);
  tap(page, 9, Qt::ControlModifier);
  ASSERT_EQ(page->selectedKeys(), (std::vector<int>{0, 5, 9}));
  ASSERT_FALSE(unsaved(device));

  // A release typed less than 50 µm below the trigger raises the trigger.
  type(page, "releaseField", "1.180");
  ASSERT_TRUE(processUntil([&] { return page->writesDone() && analogWrites().size() >= 3; }));
  for (std::uint8_t key : {0, 5, 9}) {
    SCOPED_TRACE(int(key));
    const Bytes record = working(0, fw::kAnalogV2, key);
    EXPECT_EQ(wordAt(record, kReleaseAt), 1180);
    EXPECT_EQ(wordAt(record, kTriggerAt), 1230);
  }
  EXPECT_EQ(wordAt(working(0, fw::kAnalogV2, 1), kTriggerAt), 1200) << "a key not selected stays";
  EXPECT_EQ(find<TriggerOption>(page, "triggerField")->numberField()->lineEdit()->text(), "1.230");
  EXPECT_TRUE(unsaved(device));

  // The keys come with RT between its bounds. RT off hides its settings;
  // on again it is full-stroke RT with match level 2, and an RT trigger
  // beyond the RT release takes it along, on the three keys.
  const auto shows = [&](const char* name) {
    const QWidget* part = find<QWidget>(page, QString::fromLatin1(name));
    return part && part->isVisible();
  };
  ASSERT_TRUE(shows("rtUpperField"));
  find<SwitchButton>(page, "rtSwitch")->click();
  settle();
  EXPECT_FALSE(shows("rtTriggerField"));
  ASSERT_TRUE(processUntil([&] { return page->writesDone() && working(0, fw::kAnalogV2, 9)[kRtModeAt] == 0; }));
  find<SwitchButton>(page, "rtSwitch")->click();
  settle();
  EXPECT_TRUE(shows("rtMatchSlider"));
  EXPECT_FALSE(shows("rtUpperField"));
  ASSERT_TRUE(shows("rtTriggerField"));
  type(page, "rtTriggerField", "0.300");
  ASSERT_TRUE(processUntil([&] {
    return page->writesDone() && wordAt(working(0, fw::kAnalogV2, 9), kRtTriggerAt) == 300;
  }));
  for (std::uint8_t key : {0, 5, 9}) {
    SCOPED_TRACE(int(key));
    const Bytes record = working(0, fw::kAnalogV2, key);
    EXPECT_EQ(record[kRtModeAt], 2);
    EXPECT_EQ(wordAt(record, kRtTriggerAt), 300);
    EXPECT_EQ(wordAt(record, kRtReleaseAt), 300);
  }
  // Full stroke off: RT between the bounds, whose fields show.
  find<SwitchButton>(page, "fullStrokeSwitch")->click();
  settle();
  EXPECT_TRUE(shows("rtUpperField"));
  EXPECT_TRUE(shows("rtBoundEditor"));
  EXPECT_FALSE(shows("rtMatchSlider"));
  ASSERT_TRUE(processUntil([&] { return page->writesDone() && working(0, fw::kAnalogV2, 5)[kRtModeAt] == 1; }));

  // A low trigger waits for Enter and shows the warning line meanwhile.
  const std::size_t before = analogWrites().size();
  type(page, "triggerField", "0.080");
  settle();
  EXPECT_FALSE(find<QLabel>(page, "lowValueWarning")->text().isEmpty());
  EXPECT_EQ(analogWrites().size(), before);
  type(page, "triggerField", "0.080", /*enter=*/true);
  ASSERT_TRUE(processUntil([&] { return page->writesDone() && analogWrites().size() >= before + 3; }));
  EXPECT_EQ(wordAt(working(0, fw::kAnalogV2, 5), kTriggerAt), 80);
  EXPECT_EQ(wordAt(working(0, fw::kAnalogV2, 5), kReleaseAt), 30);

  ASSERT_TRUE(program_test::await(DeviceList::work(device)->save()));
  for (std::uint8_t key : {0, 5, 9}) EXPECT_EQ(stored(0, fw::kAnalogV2, key), working(0, fw::kAnalogV2, key));
  EXPECT_NE(stored(0, fw::kAnalogV2, 1), stored(0, fw::kAnalogV2, 5));
}

// A dragged level changes the selected keys at every move and is written
// once the thumb is let go.
// The RT switch and the full-stroke switch stay under the pointer as they
// turn on and off, in a narrow and a wide window, with the page scrolled
// to just show them and as far down as still shows them: the second click
// at the same place turns each back.
TEST_F(AnalogKeyPage, ItsSwitchesStayUnderThePointer) {
  AnalogKeyConfig* page = openInFrame(plug("keyboard").front());
  ASSERT_NE(page, nullptr);
  const auto scrollArea = [&] {
    QWidget* w = find<QWidget>(page, "analogSettings");
    while (w && !qobject_cast<QScrollArea*>(w)) w = w->parentWidget();
    return static_cast<QScrollArea*>(w);
  };
  ASSERT_NE(scrollArea(), nullptr);
  // Where the switch stands on the screen, as "x, y".
  const auto placeOf = [&](const char* name) {
    const QPoint at = find<SwitchButton>(page, QString::fromLatin1(name))->mapToGlobal(QPoint(0, 0));
    return std::to_string(at.x()) + ", " + std::to_string(at.y());
  };
  for (const int width : {700, 1200}) {
    window()->resize(width, 800);
    settle();
    for (const bool farDown : {false, true}) {
      for (const char* name : {"fullStrokeSwitch", "rtSwitch"}) {
        SCOPED_TRACE(QStringLiteral("%1 px, %2, %3")
                         .arg(width)
                         .arg(farDown ? QStringLiteral("scrolled down") : QStringLiteral("just shown"), QString::fromLatin1(name))
                         .toStdString());
        QScrollArea* scroll = scrollArea();
        auto* button = find<SwitchButton>(page, QString::fromLatin1(name));
        scroll->verticalScrollBar()->setValue(0);
        scroll->ensureWidgetVisible(button);
        if (farDown) {
          QScrollBar* bar = scroll->verticalScrollBar();
          bar->setValue(std::min(bar->maximum(), button->mapTo(scroll->widget(), QPoint(0, 0)).y()));
        }
        settle();
        const bool wasOn = button->isChecked();
        const std::string before = placeOf(name);
        QWindow* handle = window()->windowHandle();
        const QPoint at = button->mapTo(window(), button->rect().center());
        for (const bool on : {!wasOn, wasOn}) {
          QTest::mouseMove(handle, at);
          QTest::mouseClick(handle, Qt::LeftButton, {}, at);
          ASSERT_TRUE(processUntil([&] { return page->writesDone(); }));
          settle();
          EXPECT_EQ(find<SwitchButton>(page, QString::fromLatin1(name))->isChecked(), on);
          EXPECT_EQ(placeOf(name), before);
        }
      }
    }
  }
}

TEST_F(AnalogKeyPage, ADraggedLevelIsWrittenWhenTheThumbIsLetGo) {
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openInFrame(device);
  ASSERT_NE(page, nullptr);
  tap(page, 3, Qt::ControlModifier);
  auto* levels = find<DraggableLevels>(page, "pressReleaseEditor");
  ASSERT_NE(levels, nullptr);
  AdvancedRangeSlider* editor = levels->slider();
  const std::size_t from = firmware(0).received().size();

  // The release thumb (its label above its level) dragged a quarter of the
  // scale down stops 50 µm short of the trigger level.
  const int releaseLabel = int(editor->yOf(1100)) - 10;
  QTest::mousePress(editor, Qt::LeftButton, {}, QPoint(40, releaseLabel));
  QTest::mouseMove(editor, QPoint(40, releaseLabel + int(editor->scalePixels() / 4)));
  EXPECT_EQ(page->records()[0].release_level(), 1150);
  settle();
  EXPECT_TRUE(analogWrites(from).empty()) << "nothing is written while the thumb moves";
  EXPECT_EQ(page->records()[3].release_level(), 1100) << "the other key takes the level once it is let go";
  QTest::mouseRelease(editor, Qt::LeftButton, {}, QPoint(40, releaseLabel + int(editor->scalePixels() / 4)));
  ASSERT_TRUE(processUntil([&] { return page->writesDone() && analogWrites(from).size() == 2; }));
  EXPECT_EQ(page->records()[3].release_level(), 1150);
  EXPECT_EQ(analogWrites(from), (std::vector<int>{0, 3}));
  EXPECT_EQ(wordAt(working(0, fw::kAnalogV2, 3), kReleaseAt), 1150);

  // The trigger thumb dragged to the top stays 50 µm beyond the release,
  // where it stood: nothing changed, nothing is written.
  const int triggerLabel = int(editor->yOf(1200)) + 10;
  QTest::mousePress(editor, Qt::LeftButton, {}, QPoint(40, triggerLabel));
  QTest::mouseMove(editor, QPoint(40, triggerLabel - int(editor->scalePixels())));
  EXPECT_EQ(page->records()[0].trigger_level(), 1200);
  QTest::mouseRelease(editor, Qt::LeftButton, {}, QPoint(40, triggerLabel - int(editor->scalePixels())));
  ASSERT_TRUE(program_test::await(device.get_device_info()));
  settle();
  EXPECT_EQ(analogWrites(from).size(), 2u);
  EXPECT_EQ(wordAt(working(0, fw::kAnalogV2, 0), kTriggerAt), 1200);
  EXPECT_EQ(wordAt(working(0, fw::kAnalogV2, 0), kReleaseAt), 1150);
}

// A press on a thumb, on its label or its line, that does not move writes
// nothing; a press on the track brings the nearer thumb there and a drag
// goes on from there, written once when it is let go.
TEST_F(AnalogKeyPage, ALevelBarTakesATrackPressAsADragAndAStillPressAsNothing) {
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openInFrame(device);
  ASSERT_NE(page, nullptr);
  AdvancedRangeSlider* bar = find<DraggableLevels>(page, "pressReleaseEditor")->slider();
  const std::size_t from = firmware(0).received().size();
  for (const QPoint at : {bar->labelRect(true).center().toPoint(), bar->labelRect(false).center().toPoint(),
                          bar->barPoint(true).toPoint(), bar->barPoint(false).toPoint()}) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, at);
    settle();
  }
  EXPECT_EQ(bar->values(), (AdvancedRangeSlider::Values{1100, 1200}));
  EXPECT_TRUE(analogWrites(from).empty());
  EXPECT_FALSE(unsaved(device));

  // Pressed at 2.0 mm, below both: the trigger comes, and follows the drag.
  const QPoint track(int(bar->barPoint(false).x()), int(bar->yOf(2000)));
  QTest::mousePress(bar, Qt::LeftButton, {}, track);
  EXPECT_EQ(bar->values(), (AdvancedRangeSlider::Values{1100, 2000}));
  EXPECT_EQ(page->records()[0].trigger_level(), 2000);
  const QPoint lower = track + QPoint(0, int(bar->scalePixels() / 10));
  QTest::mouseMove(bar, lower);
  settle();
  EXPECT_TRUE(analogWrites(from).empty()) << "nothing is written while the thumb is held";
  QTest::mouseRelease(bar, Qt::LeftButton, {}, lower);
  ASSERT_TRUE(processUntil([&] { return page->writesDone() && !analogWrites(from).empty(); }));
  settle();
  EXPECT_EQ(analogWrites(from), std::vector<int>{0});
  EXPECT_EQ(wordAt(working(0, fw::kAnalogV2, 0), kTriggerAt), 2400);
  EXPECT_EQ(wordAt(working(0, fw::kAnalogV2, 0), kReleaseAt), 1100);
}

// A drag that ends where it started is no edit: each thumb of the RT levels
// dragged away and back writes nothing and marks nothing unsaved, also
// where the pair's rule lifted the RT trigger to its least 0.1 mm on the
// way (the key holds 0.05 mm). Nor is a key a level's field cannot take,
// typed past its end and inside its text.
TEST_F(AnalogKeyPage, ALevelDraggedBackOrAKeyItsFieldRefusesIsNoEdit) {
  zuvi::testing::DeviceProfile profile = zuvi::testing::analog_keyboard();
  putWord(profile.tables[fw::kAnalogV2].records[0], kRtTriggerAt, 50);
  const ZuviDevice device = plugProfile(profile);
  AnalogKeyConfig* page = openInFrame(device);
  ASSERT_NE(page, nullptr);
  // A second key selected: a drag copies nothing into it until it ends.
  tap(page, 1, Qt::ControlModifier);
  ASSERT_EQ(page->selectedKeys(), (std::vector<int>{0, 1}));
  AdvancedRangeSlider* bar = find<DraggableLevels>(page, "rtLevelEditor")->slider();
  const AdvancedRangeSlider::Values taken = bar->values();
  ASSERT_EQ(taken, (AdvancedRangeSlider::Values{50, 150}));
  const std::size_t from = firmware(0).received().size();
  QWindow* window = this->window()->windowHandle();
  for (const bool startThumb : {true, false}) {
    SCOPED_TRACE(startThumb ? "RT trigger" : "RT release");
    const QPoint at = bar->mapTo(this->window(), bar->labelRect(startThumb).center().toPoint());
    QTest::mouseMove(window, at);
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseMove(window, at + QPoint(0, int(bar->scalePixels() / 3)));
    settle();
    EXPECT_NE(bar->values(), taken) << "moved on the way";
    QTest::mouseMove(window, at);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    settle();
    EXPECT_EQ(bar->values(), taken);
  }
  EXPECT_EQ(page->records()[0].rapid_trigger_level(), 50);
  EXPECT_EQ(page->records()[1].into_vec(), working(0, fw::kAnalogV2, 1)) << "the other key is as the device holds it";

  QLineEdit* trigger = find<TriggerOption>(page, "triggerField")->numberField()->lineEdit();
  const QString shown = trigger->text();
  QTest::mouseClick(trigger, Qt::LeftButton);
  QTest::keyClick(trigger, Qt::Key_End);
  QTest::keyClicks(trigger, "x");
  QTest::keyClick(trigger, Qt::Key_Home);
  QTest::keyClick(trigger, Qt::Key_Right);
  QTest::keyClicks(trigger, "x");
  EXPECT_EQ(trigger->text(), shown);
  trigger->clearFocus();
  ASSERT_TRUE(program_test::await(device.get_device_info()));
  settle();
  EXPECT_TRUE(analogWrites(from).empty());
  EXPECT_FALSE(unsaved(device));
}

// A thumb dragged to either end of the travel keeps its label in view.
TEST_F(AnalogKeyPage, ALevelAtEitherEndOfTheTravelKeepsItsLabelInView) {
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openInFrame(device);
  ASSERT_NE(page, nullptr);
  auto* bounds = find<DraggableLevels>(page, "rtBoundEditor");
  ASSERT_NE(bounds, nullptr);
  AdvancedRangeSlider* slider = bounds->slider();
  const auto drag = [&](bool startThumb, int by) {
    const QPoint from = slider->labelRect(startThumb).center().toPoint();
    QTest::mousePress(slider, Qt::LeftButton, {}, from);
    QTest::mouseMove(slider, from + QPoint(0, by));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, from + QPoint(0, by));
  };
  drag(false, slider->height());
  drag(true, -slider->height());
  ASSERT_EQ(slider->values(), (AdvancedRangeSlider::Values{0, 4000}));
  for (bool startThumb : {true, false})
    EXPECT_TRUE(slider->rect().contains(slider->labelRect(startThumb).toAlignedRect())) << startThumb;
  ASSERT_TRUE(
      processUntil([&] { return page->writesDone() && wordAt(working(0, fw::kAnalogV2, 0), kRtAreaAt) == 4000; }));
}

TEST_F(AnalogKeyPage, ApplyToOtherKeysWritesEachKeyOnceAndKeepsTheirZeroPositions) {
  zuvi::testing::DeviceProfile profile = zuvi::testing::analog_keyboard();
  Bytes& first = profile.tables[fw::kAnalogV2].records[0];
  putWord(first, kTriggerAt, 2500);
  putWord(first, kZeroPosAt, 1999);
  first[kStrokeAt] = 70;
  const ZuviDevice device = plugProfile(profile);
  AnalogKeyConfig* page = openInFrame(device);
  ASSERT_NE(page, nullptr);
  const std::size_t from = firmware(0).received().size();
  click(page, "applyToAllButton");
  ASSERT_TRUE(processUntil([&] { return page->writesDone() && analogWrites(from).size() >= 68; }));
  settle();
  std::vector<int> every(68);
  for (int key = 0; key < 68; ++key) every[std::size_t(key)] = key;
  EXPECT_EQ(analogWrites(from), every) << "each key once, in order";
  for (std::uint8_t key = 0; key < 68; ++key) {
    SCOPED_TRACE(int(key));
    const Bytes record = working(0, fw::kAnalogV2, key);
    EXPECT_EQ(wordAt(record, kTriggerAt), 2500);
    EXPECT_EQ(record[kStrokeAt], 70);
    EXPECT_EQ(wordAt(record, kZeroPosAt), key == 0 ? 1999 : 2050);
  }
  ASSERT_TRUE(program_test::await(DeviceList::work(device)->save()));
  EXPECT_EQ(wordAt(stored(0, fw::kAnalogV2, 67), kTriggerAt), 2500);
}

// The device switches profile by itself (its profile key) while the records
// of Apply to all wait: they belong to the profile left, so none of them goes
// into the new one, and the page says so and shows the new profile's keys.
TEST_F(AnalogKeyPage, RecordsWaitingWhenTheDeviceSwitchesProfileStayOutOfTheNewProfile) {
  AnalogKeyConfig* page = nullptr;
  int ownTrigger = 0;
  std::size_t from = 0;
  ASSERT_NO_FATAL_FAILURE(applyToAllWithRepliesHeld(page, ownTrigger, from));
  model(0).switch_profile(1);
  ASSERT_TRUE(processUntil([&] { return frame->configuration().profile.value() == 1; }));
  firmware(0).release_replies();

  ASSERT_TRUE(page_test::toldOfDroppedEdits(frame));
  ASSERT_TRUE(processUntil([&] { return page->writesDone() && page->state() == DevicePage::State::content; }));
  settle();
  EXPECT_EQ(analogWrites(from), std::vector<int>{0}) << "only the record in flight when the profile changed";
  for (std::uint8_t key : {1, 30, 67}) EXPECT_EQ(wordAt(working(0, fw::kAnalogV2, key), kTriggerAt), ownTrigger) << int(key);
  EXPECT_EQ(page->records().at(30).trigger_level(), std::optional<std::uint16_t>(ownTrigger))
      << "the page shows the new profile's keys";
}

// A profile picked in the frame while the records of Apply to all go out:
// the edit was made on the profile shown, so every record reaches it, and
// only then does the device switch.
TEST_F(AnalogKeyPage, AProfilePickedInTheFrameTakesApplyToAllToTheProfileItWasMadeOnFirst) {
  AnalogKeyConfig* page = nullptr;
  int ownTrigger = 0;
  std::size_t from = 0;
  ASSERT_NO_FATAL_FAILURE(applyToAllWithRepliesHeld(page, ownTrigger, from));
  auto* profileButton = page_test::find<QAbstractButton>(frame, "profile1");
  ASSERT_NE(profileButton, nullptr);
  QTest::mouseClick(profileButton, Qt::LeftButton);
  firmware(0).release_replies();

  ASSERT_TRUE(processUntil([&] {
    return model(0).selected_profile() == 1 && frame->configuration().profile.value() == 1 && page->writesDone() &&
           page->state() == DevicePage::State::content;
  }));
  settle();
  EXPECT_TRUE(page_test::shortMessage(frame).isEmpty()) << page_test::shortMessage(frame).toStdString();
  for (std::uint8_t key : {1, 30, 67}) EXPECT_EQ(wordAt(working(0, fw::kAnalogV2, key), kTriggerAt), ownTrigger) << int(key);
  model(0).switch_profile(0);
  for (std::uint8_t key : {1, 30, 67}) EXPECT_EQ(wordAt(working(0, fw::kAnalogV2, key), kTriggerAt), 2500) << int(key);
}

TEST_F(AnalogKeyPage, AKeyWithoutAStrokeGetsFourMillimetres) {
  zuvi::testing::DeviceProfile profile = zuvi::testing::analog_keyboard();
  profile.tables[fw::kAnalogV2].records[3][kStrokeAt] = 0;
  const ZuviDevice device = plugProfile(profile);
  AnalogKeyConfig* page = openInFrame(device);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(working(0, fw::kAnalogV2, 3)[kStrokeAt], 80);
  EXPECT_EQ(page->records()[3].stroke(), 80);
  EXPECT_TRUE(unsaved(device));
}

TEST_F(AnalogKeyPage, CalibratesAKeyOnceTheDeviceHasAResult) {
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openWithClock(device);
  ASSERT_NE(page, nullptr);
  tap(page, 20);
  click(page, "calibrateButton");
  ASSERT_TRUE(processUntil([&] { return clock->waiting(); }));
  EXPECT_TRUE(model(0).calibrating(20));
  EXPECT_FALSE(find<QAbstractButton>(page, "calibrateAllButton")->isEnabled());
  // The user presses the key down and lets it go: the device has its result.
  clock->fire();
  model(0).press_key(20, 3600);
  model(0).press_key(20, 0);
  EXPECT_NE(runCalibrationOut(page), -1);
  const int result = wordAt(working(0, fw::kAnalogV2, 20), kMaxValueAt);
  EXPECT_EQ(result, 2050 + 1800);
  ASSERT_TRUE(processUntil([&] { return page->records()[20].max_value() == result; }));
  EXPECT_TRUE(calibrationMark(page, 20).isEmpty());
  EXPECT_EQ(analogWrites(), (std::vector<int>{20}));
  EXPECT_TRUE(find<QAbstractButton>(page, "calibrateAllButton")->isEnabled());
}

// An edit of a key while it calibrates keeps it calibrating on the device
// and goes into its result; one made as Cancel writes it back goes with that
// write, also when the device ended the calibration just before (the key
// goes back as it was, with the edit). Either way the device ends with the
// edit.
TEST_F(AnalogKeyPage, AnEditOfAKeyBeingCalibratedKeepsItCalibratingAndStays) {
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openWithClock(device);
  ASSERT_NE(page, nullptr);
  const auto triggerOnDevice = [&] { return wordAt(working(0, fw::kAnalogV2, 1), kTriggerAt); };
  tap(page, 1);
  click(page, "calibrateButton");
  ASSERT_TRUE(processUntil([&] { return clock->waiting(); }));
  type(page, "triggerField", "2.000", true);
  ASSERT_TRUE(processUntil([&] { return triggerOnDevice() == 2000; }));
  EXPECT_TRUE(model(0).calibrating(1)) << "the edit ended the calibration";
  model(0).press_key(1, 2000);
  model(0).press_key(1, 0);
  EXPECT_NE(runCalibrationOut(page), -1);
  ASSERT_TRUE(processUntil([&] { return !page->calibrationBusy(); }));
  const int calibrated = wordAt(working(0, fw::kAnalogV2, 1), kMaxValueAt);
  EXPECT_EQ(calibrated, 2050 + 1000);
  EXPECT_EQ(triggerOnDevice(), 2000);
  EXPECT_EQ(page->records()[1].max_value(), calibrated);

  click(page, "calibrateButton");
  ASSERT_TRUE(processUntil([&] { return clock->waiting(); }));
  // Pressed deeper than before: the device ends the calibration with
  // another value, which the program has not read yet.
  model(0).press_key(1, 3000);
  model(0).press_key(1, 0);
  ASSERT_FALSE(model(0).calibrating(1));
  ASSERT_NE(wordAt(working(0, fw::kAnalogV2, 1), kMaxValueAt), calibrated);
  firmware(0).hold_replies();
  click(page, "cancelCalibrationButton");
  type(page, "triggerField", "2.500", true);
  firmware(0).release_replies();
  ASSERT_TRUE(processUntil([&] { return !page->calibrationBusy() && page->writesDone(); }));
  settle();
  EXPECT_FALSE(model(0).calibrating(1));
  EXPECT_EQ(triggerOnDevice(), 2500) << "the record written back took the edit's place";
  EXPECT_EQ(wordAt(working(0, fw::kAnalogV2, 1), kMaxValueAt), calibrated);
  EXPECT_EQ(wordAt(page->records()[1].into_vec(), kTriggerAt), 2500);
}

// Cancel of Calibrate All writes every key back; the device refuses the
// first one's write. An edit of that key while the others are still written
// back goes out after them as its write back: the device ends with the
// edit, and no key calibrates.
TEST_F(AnalogKeyPage, AnEditOfAKeyWhoseWriteBackWasRefusedEndsItsCalibration) {
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openWithClock(device);
  ASSERT_NE(page, nullptr);
  const Bytes before = working(0, fw::kAnalogV2, 0);
  click(page, "calibrateAllButton");
  ASSERT_TRUE(processUntil([&] { return clock->waiting() && model(0).calibrating(1); }));
  model(0).refuse_writes(fw::kAnalogV2, 1);
  firmware(0).hold_next_write([](const zuvi::testing::FirmwareRequest& request) {
    return request.cmd == fw::kAnalogV2 && request.index == 1;
  });
  click(page, "cancelCalibrationButton");
  ASSERT_TRUE(processUntil([&] { return firmware(0).write_held(); }));
  ASSERT_TRUE(model(0).calibrating(0)) << "the device refused key 0's write back";

  tap(page, 0);
  type(page, "triggerField", "2.600", true);
  firmware(0).release_held_write();
  ASSERT_TRUE(processUntil([&] { return !page->calibrationBusy() && page->writesDone(); }, 20000));
  settle();
  EXPECT_EQ(CalibrationRun::of(device), nullptr);
  EXPECT_FALSE(model(0).any_calibrating());
  EXPECT_EQ(wordAt(working(0, fw::kAnalogV2, 0), kTriggerAt), 2600);
  EXPECT_EQ(wordAt(working(0, fw::kAnalogV2, 0), kMaxValueAt), wordAt(before, kMaxValueAt));
}

// Cancel ends the wait and the calibration on the device: the key's record
// goes back as it was, and the cancelled wait reads nothing more.
TEST_F(AnalogKeyPage, ACancelledCalibrationPutsTheKeyBackAndReadsNoMore) {
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openWithClock(device);
  ASSERT_NE(page, nullptr);
  const Bytes before = working(0, fw::kAnalogV2, 1);
  tap(page, 1);
  click(page, "calibrateButton");
  ASSERT_TRUE(processUntil([&] { return clock->waiting(); }));
  EXPECT_TRUE(model(0).calibrating(1));
  EXPECT_EQ(calibrationMark(page, 1), "Calibrating");
  auto* bar = find<QWidget>(page, "calibrationBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(find<QLabel>(bar, "calibrationText")->text(), "Press the key all the way down and release it");

  click(page, "cancelCalibrationButton");
  EXPECT_FALSE(page->calibrating());
  EXPECT_FALSE(bar->isVisible());
  // No other calibration starts until the key is back.
  EXPECT_FALSE(find<QAbstractButton>(page, "calibrateButton")->isEnabled());
  ASSERT_TRUE(processUntil([&] { return !page->calibrationBusy() && !model(0).calibrating(1); }));
  settle();
  EXPECT_EQ(working(0, fw::kAnalogV2, 1), before);
  EXPECT_EQ(analogWrites(), (std::vector<int>{1, 1})) << "the mark, then the record as it was";
  EXPECT_EQ(page->records()[1].max_value(), wordAt(before, kMaxValueAt));
  EXPECT_TRUE(calibrationMark(page, 1).isEmpty());
  const std::size_t reads = analogReads(1);
  clock->fire();
  settle();
  EXPECT_EQ(analogReads(1), reads) << "the cancelled wait reads nothing more";

  // The next calibration of the key starts afresh.
  click(page, "calibrateButton");
  ASSERT_TRUE(processUntil([&] { return clock->waiting(); }));
  model(0).press_key(1, 2000);
  model(0).press_key(1, 0);
  runCalibrationOut(page);
  ASSERT_TRUE(processUntil([&] { return page->records()[1].max_value() == 2050 + 1000; }));
  EXPECT_TRUE(calibrationMark(page, 1).isEmpty());
}

// Calibrate All cancelled once the first key's result is in: that key keeps
// it, every other goes back as it was and calibrates no more.
TEST_F(AnalogKeyPage, ACancelledCalibrationOfAllKeysPutsBackEveryKeyWithoutAResult) {
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openWithClock(device);
  ASSERT_NE(page, nullptr);
  std::vector<Bytes> before;
  for (std::uint8_t key = 0; key < 68; ++key) before.push_back(working(0, fw::kAnalogV2, key));
  click(page, "calibrateAllButton");
  ASSERT_TRUE(processUntil([&] { return clock->waiting(); }));
  EXPECT_EQ(find<QLabel>(page, "calibrationText")->text(), "Press each key all the way down and release it");
  EXPECT_EQ(calibrationMark(page, 30), "Calibrating");
  // Esc, waited for first, is pressed and let go.
  model(0).press_key(0, 3000);
  model(0).press_key(0, 0);
  clock->fire();
  ASSERT_TRUE(processUntil([&] { return page->records()[0].max_value() == 2050 + 1500 && clock->waiting(); }));
  click(page, "cancelCalibrationButton");
  // Over once what it put back has been answered; the page then reads the
  // keys again.
  ASSERT_TRUE(processUntil([&] {
    return analogWrites().size() == 68 && !CalibrationRun::of(device) && calibrationMark(page, 67).isEmpty();
  }));
  settle();
  EXPECT_EQ(analogWrites().front(), 255);
  EXPECT_EQ(wordAt(working(0, fw::kAnalogV2, 0), kMaxValueAt), 2050 + 1500);
  for (std::uint8_t key = 1; key < 68; ++key) {
    SCOPED_TRACE(int(key));
    EXPECT_FALSE(model(0).calibrating(key));
    EXPECT_EQ(working(0, fw::kAnalogV2, key), before[key]);
    EXPECT_TRUE(calibrationMark(page, key).isEmpty());
  }
}

// Save pressed during a calibration shows what it waits for: the prompt
// with its Cancel stays in view, wherever the page is scrolled. Cancelled,
// the calibration holds Save until the record put back has been answered,
// and Save stores that, not the calibration mark.
TEST_F(AnalogKeyPage, ASaveWaitingForACancelledCalibrationStoresTheKeyAsItWas) {
  timing.reply_limit = std::chrono::seconds(30);
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openInFrame(device);
  ASSERT_NE(page, nullptr);
  window()->resize(700, 600);
  settle();
  const Bytes before = working(0, fw::kAnalogV2, 20);
  tap(page, 20);
  click(page, "calibrateButton");
  ASSERT_TRUE(processUntil([&] { return model(0).calibrating(20); }));
  QTest::mouseClick(frame->sideMenu()->saveButton(), Qt::LeftButton);
  settle();
  auto* scroll = find(page, "analogKeyContent")->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(scroll, nullptr);
  auto* cancel = find<QAbstractButton>(page, "cancelCalibrationButton");
  for (const bool top : {true, false}) {
    scroll->verticalScrollBar()->setValue(top ? 0 : scroll->verticalScrollBar()->maximum());
    settle();
    EXPECT_TRUE(cancel->isVisible() && cancel->visibleRegion().boundingRect() == cancel->rect()) << top;
    EXPECT_FALSE(find<QLabel>(page, "calibrationText")->visibleRegion().isEmpty()) << top;
  }
  shoot(window(), QStringLiteral("analog_key_calibrating_narrow"));

  const std::size_t from = firmware(0).received().size();
  const auto saveSent = [&] {
    const auto received = firmware(0).received();
    return std::any_of(received.begin() + std::ptrdiff_t(from), received.end(),
                       [](const auto& request) { return request.cmd == fw::kSave; });
  };
  firmware(0).hold_replies();
  QTest::mouseClick(cancel, Qt::LeftButton);
  // The key is read first; the device takes the record put back, and the
  // answer to that write is held.
  ASSERT_TRUE(processUntil([&] {
    if (!model(0).calibrating(20)) return true;
    firmware(0).send_held_replies();
    return false;
  }));
  QTest::qWait(300);
  EXPECT_FALSE(saveSent()) << "Save waits for the record put back";
  firmware(0).release_replies();
  ASSERT_TRUE(processUntil([&] { return saveSent() && !unsaved(device); }));
  EXPECT_EQ(stored(0, fw::kAnalogV2, 20), before);
  EXPECT_EQ(working(0, fw::kAnalogV2, 20), before);
}

TEST_F(AnalogKeyPage, AWaitThatNeverEndsGivesUpAfterItsLastRead) {
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openWithClock(device);
  ASSERT_NE(page, nullptr);
  tap(page, 2);
  const std::size_t reads = analogReads(2);
  click(page, "calibrateButton");
  EXPECT_EQ(runCalibrationOut(page), 1000);
  ASSERT_TRUE(processUntil([&] { return calibrationMark(page, 2) == "Calibrating"; }));
  // 1001 reads of the wait, and the one of reading every record again.
  ASSERT_TRUE(processUntil([&] { return analogReads(2) - reads >= 1002; }));
  settle();
  EXPECT_EQ(analogReads(2) - reads, 1002u);
}

TEST_F(AnalogKeyPage, CalibrateAllWritesOneRecordForEveryKey) {
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openWithClock(device);
  ASSERT_NE(page, nullptr);
  const Bytes before = working(0, fw::kAnalogV2, 30);
  click(page, "calibrateAllButton");
  ASSERT_TRUE(processUntil([&] { return clock->waiting(); }));
  EXPECT_EQ(analogWrites(), (std::vector<int>{255}));
  for (std::uint8_t key : {0, 30, 67}) EXPECT_TRUE(model(0).calibrating(key)) << int(key);
  Bytes expected = before;
  expected[kMaxValueAt] = expected[kMaxValueAt + 1] = 0xFF;
  EXPECT_EQ(working(0, fw::kAnalogV2, 30), expected) << "the settings of the keys stay";
  EXPECT_FALSE(find<QAbstractButton>(page, "calibrateButton")->isEnabled());
  // The keys are waited for top row first, Esc (key 0) leading.
  for (std::uint8_t key = 0; key < 68; ++key) {
    model(0).press_key(key, 3000);
    model(0).press_key(key, 0);
  }
  runCalibrationOut(page);
  ASSERT_TRUE(processUntil([&] { return page->records()[67].max_value() == 2050 + 1500; }));
  EXPECT_EQ(analogWrites(), (std::vector<int>{255}));
}

TEST_F(AnalogKeyPage, ResumesACalibrationThatRanWhenItOpened) {
  zuvi::testing::DeviceProfile profile = zuvi::testing::analog_keyboard();
  putWord(profile.tables[fw::kAnalogV2].records[7], kMaxValueAt, 0xFFFF);
  const ZuviDevice device = plugProfile(profile);
  AnalogKeyConfig* page = openWithClock(device);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->calibrating());
  ASSERT_TRUE(processUntil([&] { return clock->waiting(); }));
  // The device finished meanwhile.
  Bytes record = working(0, fw::kAnalogV2, 7);
  putWord(record, kMaxValueAt, 3333);
  model(0).set_record(fw::kAnalogV2, 7, record);
  runCalibrationOut(page);
  EXPECT_EQ(page->records()[7].max_value(), 3333);
  EXPECT_TRUE(analogWrites().empty());
}

// A key that hands its function to an advanced key shows the calibration
// the device reports, like any other key.
TEST_F(AnalogKeyPage, TheCalibrationMarkOfAKeyWithAnAdvancedKeyFollowsTheDevice) {
  zuvi::testing::DeviceProfile profile = zuvi::testing::analog_keyboard();
  // Keys 7 and 20 hand their function on layer 0 to the mod-taps of slots
  // 0 and 1; the device calibrates key 7 and has never calibrated key 20.
  auto& advancedKeys = profile.tables[fw::kAdvancedKeys].records;
  advancedKeys[1] = advancedKeys[0];
  for (const auto& [key, slot] : {std::pair<std::size_t, std::uint8_t>{7, 0}, {20, 1}}) {
    const Bytes pointer{31, 0, 0, 0, slot, 0, 0, 0};
    std::copy(pointer.begin(), pointer.end(), profile.tables[fw::kKeys].records[key].begin() + kKeyHead);
  }
  putWord(profile.tables[fw::kAnalogV2].records[7], kMaxValueAt, 0xFFFF);
  putWord(profile.tables[fw::kAnalogV2].records[20], kMaxValueAt, 0);
  const ZuviDevice device = plugProfile(profile);
  AnalogKeyConfig* page = openWithClock(device);
  ASSERT_NE(page, nullptr);
  for (std::size_t key : {7, 20}) EXPECT_TRUE(carriesAdvancedKey(page, key)) << key;
  EXPECT_EQ(calibrationMark(page, 7), "Calibrating");
  EXPECT_EQ(calibrationMark(page, 20), "Uncalibrated");

  // The calibration that ran when the page opened ends.
  ASSERT_TRUE(processUntil([&] { return clock->waiting(); }));
  Bytes record = working(0, fw::kAnalogV2, 7);
  putWord(record, kMaxValueAt, 3333);
  model(0).set_record(fw::kAnalogV2, 7, record);
  EXPECT_NE(runCalibrationOut(page), -1);
  ASSERT_TRUE(processUntil([&] { return calibrationMark(page, 7).isEmpty(); }));

  // The user calibrates key 20.
  tap(page, 20);
  click(page, "calibrateButton");
  ASSERT_TRUE(processUntil([&] { return clock->waiting(); }));
  model(0).press_key(20, 3000);
  model(0).press_key(20, 0);
  EXPECT_NE(runCalibrationOut(page), -1);
  ASSERT_TRUE(processUntil([&] { return page->records()[20].max_value() == 2050 + 1500; }));
  settle();
  EXPECT_TRUE(calibrationMark(page, 20).isEmpty());
  EXPECT_NE(page->keyLayouts().at(20)->value()->tooltip,
            std::optional<QString>(QStringLiteral("This key is not calibrated")));
  for (std::size_t key : {7, 20}) EXPECT_TRUE(carriesAdvancedKey(page, key)) << key;
}

TEST_F(AnalogKeyPage, ResetZeroPositionTakesTheRawReadingOfEachSelectedKey) {
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openInFrame(device);
  ASSERT_NE(page, nullptr);
  tap(page, 4);
  tap(page, 6, Qt::ControlModifier);
  click(page, "resetZeroButton");
  ASSERT_TRUE(processUntil([&] { return analogWrites().size() == 2; }));
  ASSERT_TRUE(processUntil([&] { return page->records()[6].zero_pos() == 2106; }));
  EXPECT_EQ(wordAt(working(0, fw::kAnalogV2, 4), kZeroPosAt), 2104);
  EXPECT_EQ(wordAt(working(0, fw::kAnalogV2, 6), kZeroPosAt), 2106);
  EXPECT_EQ(wordAt(working(0, fw::kAnalogV2, 5), kZeroPosAt), 2050);
  EXPECT_EQ(page->records()[4].zero_pos(), 2104) << "the page holds what the device holds";
}

// The key's edit waits behind another on its way when the zero is reset: the
// edit and the new zero go out together, and nothing written later takes
// the old zero back.
TEST_F(AnalogKeyPage, AZeroResetWithAnEditOfTheKeyWaitingEndsWithBoth) {
  timing.reply_limit = std::chrono::seconds(30);
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openInFrame(device);
  ASSERT_NE(page, nullptr);
  tap(page, 4);
  const std::size_t from = firmware(0).received().size();
  const std::size_t reads = analogReads(4);

  firmware(0).hold_replies();
  type(page, "triggerField", "1.500", /*enter=*/true);
  ASSERT_TRUE(processUntil([&] { return !analogWrites(from).empty(); }));
  type(page, "releaseField", "0.900", /*enter=*/true);
  click(page, "resetZeroButton");
  ASSERT_TRUE(processUntil([&] { return analogReads(4) > reads; }));
  firmware(0).release_replies();

  const auto onDevice = [&](std::size_t at) { return wordAt(working(0, fw::kAnalogV2, 4), at); };
  ASSERT_TRUE(processUntil([&] {
    return page->writesDone() && onDevice(kZeroPosAt) == 2104 && onDevice(kReleaseAt) == 900;
  }));
  settle();
  EXPECT_EQ(onDevice(kTriggerAt), 1500);
  EXPECT_EQ(onDevice(kReleaseAt), 900);
  EXPECT_EQ(onDevice(kZeroPosAt), 2104);
  EXPECT_EQ(page->records()[4].zero_pos(), 2104);
  EXPECT_EQ(page->records()[4].release_level(), 900);
}

// Save waits for a calibration under way, saying so on its button, and
// stores what it ends with.
TEST_F(AnalogKeyPage, ASavePressedDuringACalibrationStoresItsResult) {
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openInFrame(device);
  ASSERT_NE(page, nullptr);
  tap(page, 20);
  click(page, "calibrateButton");
  ASSERT_TRUE(processUntil([&] { return model(0).calibrating(20); }));
  SaveButton* save = frame->sideMenu()->saveButton();
  QTest::mouseClick(save, Qt::LeftButton);
  settle();
  EXPECT_TRUE(save->busy());
  EXPECT_EQ(page_test::toolTipText(save), "Waiting for the calibration to end");
  model(0).press_key(20, 3600);
  model(0).press_key(20, 0);
  ASSERT_TRUE(processUntil([&] { return !page->calibrating() && !unsaved(device); }));
  EXPECT_TRUE(processUntil([&] { return !save->busy(); }));
  EXPECT_EQ(wordAt(stored(0, fw::kAnalogV2, 20), kMaxValueAt), 2050 + 1800);
  EXPECT_EQ(stored(0, fw::kAnalogV2, 20), working(0, fw::kAnalogV2, 20));
}

TEST_F(AnalogKeyPage, LiveTravelRepaintsOnlyTheKeysThatMovedAndOnlyWhileShown) {
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openInFrame(device);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->liveTravel()->running());
  EXPECT_EQ(page->liveTravel()->period(), std::chrono::microseconds(16666));
  int notifiedStill = 0, notifiedMoved = 0;
  auto still = page->keyLayouts().at(6)->listen([&](const auto&) { ++notifiedStill; }, false);
  auto moved = page->keyLayouts().at(5)->listen([&](const auto&) { ++notifiedMoved; }, false);
  model(0).press_key(5, 1000);
  ASSERT_TRUE(processUntil([&] { return page->travelValues().travelUm.at(5) == 1000; }));
  settle();
  EXPECT_EQ(notifiedStill, 0);
  EXPECT_EQ(notifiedMoved, 1);
  still->cancel();
  moved->cancel();

  // The edited key's travel is recorded by the device and drawn as the
  // trigger record.
  ASSERT_TRUE(processUntil([&] { return model(0).recorded_key() == 0; }));
  model(0).press_key(0, 2000);
  ASSERT_TRUE(processUntil([&] { return page->travelValues().travelUm.at(0) == 2000; }));
  EXPECT_EQ(find<QLabel>(page, "pressDepth")->text(), QStringLiteral("Press Depth 2.000mm"));

  ASSERT_TRUE(processUntil([&] { return page->recordGraph()->plot()->hasTravel(); }));

  // Idle: ticks that bring no new ring paint nothing of the graph.
  page->findChild<QScrollArea*>()->ensureWidgetVisible(page->recordGraph());
  settle();
  PaintCount graphPaints(page->recordGraph()->plot());
  for (int tick = 0; tick < 5; ++tick) page->liveTravel()->tick();
  settle();
  EXPECT_EQ(graphPaints.paints, 0);
  model(0).press_key(0, 0);
  ASSERT_TRUE(processUntil([&] { return graphPaints.paints > 0; }));

  page->hide();
  EXPECT_FALSE(page->liveTravel()->running());
  page->show();
  EXPECT_TRUE(page->liveTravel()->running());
}

// The trigger record says what its switch turns on and what its axes show,
// and until the key moved that nothing was recorded yet; none of it is cut,
// in English and Russian, from the narrowest window to a wide one, on each
// product.
TEST_F(AnalogKeyPage, TheTriggerRecordNamesItsSwitchAndAxesWithoutCuttingThem) {
  const auto devices = plug("keypad,keyboard,lcd");
  const char* names[] = {"keypad", "keyboard", "lcd"};
  for (std::size_t product = 0; product < devices.size(); ++product) {
    AnalogKeyConfig* page = openInFrame(devices[product]);
    ASSERT_NE(page, nullptr);
    AnalogKeyRecord* graph = page->recordGraph();
    auto* scroll = page->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    for (const char* language : {"en", "ru"}) {
      AppLocale::setLocate(QLocale(QString::fromLatin1(language)));
      const AppL10n l10n = AppL10n::of();
      for (const int width : {layout_audit::kNarrowestWidth, 1200, 1920}) {
        SCOPED_TRACE(std::string(names[product]) + " " + language + " " + std::to_string(width));
        window()->resize(width, 900);
        settle();
        scroll->ensureWidgetVisible(graph);
        settle();
        const QString texts = page_test::visibleTexts(graph).join(QLatin1Char(' '));
        for (const QString& expected : {l10n.trigger_record(), l10n.trigger_record_depth_axis(),
                                        l10n.trigger_record_time_axis(), l10n.trigger_record_empty()})
          EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
        const QRect graphArea(graph->mapTo(window(), QPoint(0, 0)), graph->size());
        ASSERT_FALSE(graphArea.intersected(window()->rect()).isEmpty());
        for (const layout_audit::Finding& finding : layout_audit::audit(window()))
          EXPECT_FALSE(finding.rect.intersects(graphArea)) << layout_audit::describe(finding).toStdString();
      }
    }
    AppLocale::setLocate(std::nullopt);
  }

  // The key moves: its travel takes the quiet line's place.
  AnalogKeyRecord* graph = dynamic_cast<AnalogKeyConfig*>(frame->pageElement())->recordGraph();
  ASSERT_TRUE(processUntil([&] { return model(2).recorded_key() == 0; }));
  model(2).press_key(0, 1500);
  ASSERT_TRUE(processUntil([&] { return graph->plot()->hasTravel(); }));
  settle();
  EXPECT_FALSE(page_test::visibleTexts(graph).join(QLatin1Char(' ')).contains(AppL10n::of().trigger_record_empty()));
}

// The record switch: off, the graph draws no travel, also when the key
// moves, and it stays off on the page opened next; on again, the graph
// draws at once the travel that came meanwhile.
TEST_F(AnalogKeyPage, TheRecordSwitchHoldsForThePagesOpenedLater) {
  const ZuviDevice device = plug("keypad").front();
  AnalogKeyConfig* page = openInFrame(device);
  ASSERT_NE(page, nullptr);
  QTest::mouseClick(page->recordGraph()->recordSwitch(), Qt::LeftButton);
  EXPECT_FALSE(page->recordGraph()->recording());

  frame = page_test::openFrame(device, ConfigPage::keyConfig);
  page = openInFrame(device);
  ASSERT_NE(page, nullptr);
  AnalogKeyRecord* graph = page->recordGraph();
  EXPECT_FALSE(graph->recording());
  const QImage before = graph->plot()->grab().toImage();
  ASSERT_TRUE(processUntil([&] { return model(0).recorded_key() == 0; }));
  model(0).press_key(0, 2000);
  ASSERT_TRUE(processUntil([&] { return graph->plot()->hasTravel(); }));
  settle();
  EXPECT_EQ(graph->plot()->grab().toImage(), before) << "drawn while off";

  QTest::mouseClick(graph->recordSwitch(), Qt::LeftButton);
  EXPECT_TRUE(AnalogKeyRecord::recordEnabled);
  EXPECT_NE(graph->plot()->grab().toImage(), before);
}

// The zero line is a line of its own inside the plot, clear of the frame,
// and both take the theme's colours, light and dark. Read down one column
// of the drawn graph: the frame, then nothing, then the zero line.
TEST_F(AnalogKeyPage, TheTriggerRecordDrawsItsZeroLineInsideThePlotApartFromTheFrame) {
  AnalogKeyConfig* page = openInFrame(plug("keypad").front());
  ASSERT_NE(page, nullptr);
  AnalogKeyRecord* graph = page->recordGraph();
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    useTheme(dark);
    settle();
    const ColorScheme& colors = Themes::active().colors;
    const QImage image = graph->grab().toImage();
    const int column = image.width() * 3 / 4;
    const auto colorAt = [&](int x, int y) { return QColor(image.pixel(x, y)).name().toStdString(); };
    std::optional<int> frame;
    for (int y = 0; y < image.height() && !frame; ++y)
      if (colorAt(column, y) == colors.onSurface.name().toStdString()) frame = y;
    ASSERT_TRUE(frame) << "no frame in the theme's colour";
    const std::string inside = colorAt(column, *frame + 1);
    std::optional<int> zero;
    for (int y = *frame + 1; y < image.height() && !zero; ++y)
      if (colorAt(column, y) != inside) zero = y;
    ASSERT_TRUE(zero);
    EXPECT_GE(*zero - *frame, ui::kSpaceS) << "the zero line lies on the frame";
    EXPECT_EQ(colorAt(column, *zero), colors.outline.name().toStdString());
    EXPECT_NE(colorAt(column, *zero), colorAt(column, *frame));
    // A line across the plot, not a mark of the data.
    for (int x = image.width() / 3; x < image.width() - ui::kSpaceM; x += 7)
      EXPECT_EQ(colorAt(x, *zero), colors.outline.name().toStdString()) << x;
  }
}

TEST_F(AnalogKeyPage, VersionOneDevicesAskForTravelInSteps) {
  const ZuviDevice device = plug("lcd").front();
  AnalogKeyConfig* page = openInFrame(device);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->records().size(), 6u);
  model(0).press_key(2, 1600);
  ASSERT_TRUE(processUntil([&] { return page->travelValues().travelUm.at(2) == 1600; }));
  bool askedInSteps = false;
  for (const auto& request : firmware(0).received())
    if (request.cmd == fw::kHall) askedInSteps = request.index == 0;
  EXPECT_TRUE(askedInSteps);
  // Keys beyond the analog records cannot be selected.
  EXPECT_FALSE(page->keyLayouts().at(8)->value()->selectable);
  EXPECT_EQ(calibrationMark(page, 5), "Uncalibrated");
}

// The theme changes while the page is open: its legend squares, keys and
// warning take the new theme's colours (the release square was the old
// theme's darkest or lightest colour, all but lost on the new page).
TEST_F(AnalogKeyPage, ANewThemeRecoloursTheLegendTheKeysAndTheWarning) {
  AnalogKeyConfig* page = openInFrame(plug("keypad").front());
  ASSERT_NE(page, nullptr);
  type(page, "releaseField", "0.010");  // a low value shows the warning
  auto* warning = find<QLabel>(page, "lowValueWarning");
  ASSERT_FALSE(warning->text().isEmpty());
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    useTheme(dark);
    const ColorScheme& colors = Themes::active().colors;
    const TriggerColors states = TriggerColors::of(colors);
    for (const auto& [field, color] : {std::pair{"releaseField", states.released},
                                       {"triggerField", states.triggered},
                                       {"rtReleaseField", states.rtReleased},
                                       {"rtTriggerField", states.rtTriggered}}) {
      SCOPED_TRACE(field);
      auto* square = find<TriggerOption>(page, field)->findChild<QWidget*>(QStringLiteral("legendSquare"));
      ASSERT_NE(square, nullptr);
      EXPECT_EQ(QColor(square->grab().toImage().pixel(square->rect().center())).name().toStdString(),
                color.name().toStdString());
    }
    const KeyLayout& key = *page->keyLayouts().front()->value();
    ASSERT_TRUE(key.style);
    EXPECT_EQ(*key.style, KeyboardKeyStyle::fromTheme(colors));
    EXPECT_EQ(warning->palette().color(warning->foregroundRole()).name().toStdString(),
              colors.error.name().toStdString());
  }
}

TEST_F(AnalogKeyPage, Screenshots) {
  const auto devices = plug("keyboard,keypad,lcd");
  const char* names[] = {"keyboard", "keypad", "lcd"};
  for (std::size_t product = 0; product < devices.size(); ++product) {
    AnalogKeyConfig* page = openInFrame(devices[product]);
    ASSERT_NE(page, nullptr);
    if (product == 0) {
      tap(page, 18);
      tap(page, 19, Qt::ControlModifier);
      ASSERT_TRUE(processUntil([&] { return model(0).recorded_key() == 18; }));
      for (int depth : {500, 1500, 3000, 3600, 2000, 800, 0, 1200, 2600})
        model(0).press_key(18, std::uint16_t(depth));
      for (const auto& [key, depth] : {std::pair{18, 2400}, {30, 1200}, {31, 3500}, {45, 800}})
        model(0).press_key(std::uint8_t(key), std::uint16_t(depth));
      ASSERT_TRUE(processUntil([&] { return page->travelValues().travelUm.at(31) == 3500; }));
    } else {
      model(product).press_key(1, 1500);
      ASSERT_TRUE(processUntil([&] { return page->travelValues().travelUm.at(1) == 1500; }));
    }
    for (const auto& [width, layout] : {std::pair{1200, "wide"}, std::pair{900, "narrow"}}) {
      window()->resize(width, 900);
      settle();
      shoot(window(), QStringLiteral("analog_key_%1_%2").arg(names[product], layout));
      // Further down: the trigger record and the buttons.
      auto* scroll = page->findChild<QScrollArea*>();
      ASSERT_NE(scroll, nullptr);
      scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
      settle();
      shoot(window(), QStringLiteral("analog_key_%1_%2_lower").arg(names[product], layout));
      scroll->verticalScrollBar()->setValue(0);
    }
    window()->resize(1200, 900);
  }
}

}  // namespace
