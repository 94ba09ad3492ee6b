// The lighting page on the analog keyboard, whose device lists eight back
// LEDs between its key LEDs: edits of selected LEDs go to the index the
// device listed each at, the global effect switches the panel and round
// trips, a dragged colour keeps one write in flight and ends on the last
// colour, and screenshots.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <algorithm>

#include "pages/light_config/led_effect_options.hpp"
#include "pages/light_config/light_config.hpp"
#include "pages/light_config/light_options.hpp"
#include "pages/page_harness.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "pages/visible_texts.hpp"
#include "widgets/common/color_picker/color_picker.hpp"
#include "widgets/common/color_picker/hsv_picker.hpp"
#include "widgets/common/dragbox_overlay.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/keyboard/fn_layers.hpp"
#include "widgets/keyboard/fn_tab_bar.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/common/number_options.hpp"
#include "l10n/app_locale.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/light_config/light_config_model.hpp"

namespace {

using page_test::choose;
using page_test::find;
using page_test::processUntil;
using page_test::settle;
namespace fw = zuvi::testing::fw_cmd;
using zuvi::testing::kKeyboardBackLeds;
using zuvi::testing::kKeyboardBackLedsFirstIndex;
using zuvi::testing::kKeyboardKeyLeds;

constexpr std::size_t kFirstEntry = 16;  // of an LED record: layer 0's LedData
constexpr std::size_t kEntrySize = 8;

// The index the keyboard's device lists key LED `key` at.
std::uint8_t deviceIndexOfKeyLed(std::size_t key) {
  return std::uint8_t(key < kKeyboardBackLedsFirstIndex ? key : key + kKeyboardBackLeds);
}

class LightPage : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    show(new QWidget);
    window()->resize(1200, 860);
  }

  LightConfig* open() { return openOn(plug("keyboard").front()); }

  LightConfig* openOn(const page_test::ZuviDevice& device) {
    frame = page_test::openFrame(device, ConfigPage::lightConfig);
    auto* page = page_test::loadedPage<LightConfig>(frame);
    if (!page) return nullptr;
    EXPECT_EQ(page->state(), DevicePage::State::content);
    settle();
    return page;
  }

  // Switches the global effect off, as the user does, and waits for its write.
  void effectOff(LightConfig* page) {
    ASSERT_NE(page->effectSwitch(), nullptr);
    if (page->effectSwitch()->isChecked()) page->effectSwitch()->click();
    ASSERT_TRUE(processUntil([&] { return page->writesIdle() && working(0, fw::kLedEffect)[3] == 0; }));
    settle();
  }

  static void tap(LightConfig* page, std::size_t position, bool ctrl = false) {
    Keyboard* keyboard = page->keyboard();
    if (ctrl) QTest::keyPress(keyboard, Qt::Key_Control);
    QTest::mouseClick(keyboard, Qt::LeftButton, {},
                      keyboard->keyBox(page->keyLayouts().at(position)).center().toPoint());
    if (ctrl) QTest::keyRelease(keyboard, Qt::Key_Control);
    QTest::qWait(320);  // two taps within the double-tap time would count as one
  }

  // Opens the drop-down with a click at `where` (in the window) and clicks
  // the entry of `value` in the list that opens, each through the window
  // system as the pointer's clicks come.
  void pick(QPoint where, DropDownSingleSelection* dropdown, int value) {
    QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, where);
    // A field rebuilt by the choice takes its list along.
    QPointer<QAbstractItemView> list = dropdown->comboBox()->view();
    ASSERT_TRUE(processUntil([&] { return list->isVisible() && list->window()->windowHandle(); }));
    const auto& options = dropdown->options();
    const auto row = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == value; });
    ASSERT_NE(row, options.end());
    const QRect entry = list->visualRect(list->model()->index(int(row - options.begin()), 0));
    QWidget* popup = list->window();
    const QPoint at = list->viewport()->mapTo(popup, entry.center());
    QTest::mouseMove(popup->windowHandle(), at);
    QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(processUntil([&] { return !list || !list->isVisible(); }));
  }

  template <typename T>
  static T* ancestor(QWidget* widget) {
    for (QWidget* up = widget; up; up = up->parentWidget())
      if (auto* found = qobject_cast<T*>(up)) return found;
    return nullptr;
  }

  // Opens the page and gives LEDs 29, 30 and 67 a mode on a device whose
  // replies are held: the first LED's write is on its way, the others wait.
  // `before`: how many LED writes the device had received before.
  void giveThreeLedsAModeWithRepliesHeld(LightConfig*& page, std::size_t& before) {
    timing.reply_limit = std::chrono::seconds(30);
    page = open();
    ASSERT_NE(page, nullptr);
    effectOff(page);
    tap(page, 29);
    tap(page, 30, true);
    tap(page, 67, true);
    before = ledWrites().size();
    firmware(0).hold_replies();
    choose(page->panel(), "lightMode", 8);
    ASSERT_TRUE(processUntil([&] { return ledWrites().size() == before + 1; }));
  }

  // The LED writes (index, payload) the device received.
  std::vector<std::pair<std::uint8_t, Bytes>> ledWrites() {
    std::vector<std::pair<std::uint8_t, Bytes>> writes;
    for (const auto& request : firmware(0).received())
      if (request.cmd == fw::kLeds && !request.payload.empty()) writes.emplace_back(request.index, request.payload);
    return writes;
  }

  ConfigurationFrame* frame = nullptr;
};

TEST_F(LightPage, DrawsTheFrontLedsLabelledAndFlipsToTheBack) {
  LightConfig* page = open();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->leds().size(), kKeyboardKeyLeds + kKeyboardBackLeds);
  for (std::size_t key = 0; key < kKeyboardKeyLeds; ++key)
    EXPECT_EQ(page->leds()[key].deviceIndex, deviceIndexOfKeyLed(key)) << key;
  EXPECT_EQ(page->keyboard()->keys().size(), kKeyboardKeyLeds) << "the front side alone";
  EXPECT_EQ(page->selection(), std::vector<int>{0}) << "the first LED starts selected";
  EXPECT_EQ(frame->configuration().fnLayerCount(), 4);
  EXPECT_NE(page->fnLayers(), nullptr);

  // Every LED is labelled with its own mode on the layer shown; the model
  // lists mode 5, which shows as its number.
  bool numbered = false;
  for (const KeyHolder& key : page->keyLayouts()) {
    const auto& led = page->leds()[std::size_t(key->value()->value)];
    const auto mode = led.record.led_fn()[0].led_mode().value_or(0);
    EXPECT_TRUE(key->value()->label.startsWith(mode == 5 ? QStringLiteral("5\n") : QString())) << key->value()->label.toStdString();
    numbered = numbered || mode == 5;
  }
  EXPECT_TRUE(numbered);
  shoot(window(), QStringLiteral("light_config_effect"));

  ASSERT_NE(page->keyboardArea()->flipButton(), nullptr);
  page->keyboardArea()->flipButton()->click();
  settle();
  EXPECT_EQ(page->side(), 1);
  ASSERT_EQ(page->keyboard()->keys().size(), kKeyboardBackLeds);
  for (const KeyHolder& key : page->keyboard()->keys()) EXPECT_EQ(key->value()->mode, 1);
  EXPECT_TRUE(page->keyboard()->selected()->empty()) << "a new keyboard highlights nothing";
  EXPECT_EQ(page->selection(), std::vector<int>{0}) << "the panel keeps its LEDs";

  // The back LEDs follow the key LEDs on the page.
  tap(page, kKeyboardKeyLeds);
  tap(page, kKeyboardKeyLeds + 1, true);
  const std::vector<int> back{int(kKeyboardKeyLeds), int(kKeyboardKeyLeds) + 1};
  ASSERT_EQ(page->selection(), back);
  page->keyboardArea()->rotateButton()->click();
  settle();
  EXPECT_EQ(frame->configuration().keyboardRotation(), 1);
  EXPECT_TRUE(page->keyboard()->selected()->empty());
  EXPECT_EQ(page->selection(), back) << "the panel still edits the LEDs selected before";
  EXPECT_EQ(page->keyboard()->keys().size(), kKeyboardBackLeds) << "the side shown stays";
}

TEST_F(LightPage, EditsOfSelectedLedsGoToTheirDeviceIndexes) {
  LightConfig* page = open();
  ASSERT_NE(page, nullptr);
  effectOff(page);
  ASSERT_NE(dynamic_cast<LightOptions*>(page->panel()), nullptr);
  const std::size_t before = ledWrites().size();

  // Key LEDs 29, 30 and 67: the device lists the last two behind its back LEDs.
  tap(page, 29);
  tap(page, 30, true);
  tap(page, 67, true);
  ASSERT_EQ(page->selection(), (std::vector<int>{29, 30, 67}));
  choose(page->panel(), "lightMode", 8);  // Blink
  ASSERT_TRUE(processUntil([&] { return page->writesIdle() && ledWrites().size() >= before + 3; }));
  settle();

  const auto writes = ledWrites();
  ASSERT_EQ(writes.size(), before + 3);
  const std::uint8_t expected[] = {29, 38, 75};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& [index, payload] = writes[before + i];
    EXPECT_EQ(index, expected[i]) << "in selection order";
    EXPECT_EQ(payload, working(0, fw::kLeds, index));
    EXPECT_EQ(payload[kFirstEntry] & 0x0F, 8) << "layer 0's mode";
  }
  EXPECT_EQ(working(0, fw::kLeds, 30)[1], 1) << "the back LED the key LED's index would have is untouched";
  EXPECT_TRUE(unsaved(frame->configuration().device()));
  EXPECT_TRUE(page->keyLayouts()[30]->value()->label.startsWith(QStringLiteral("Blink\n")));

  // The panel now shows Blink's controls; a duration goes to all three.
  auto* duration = find<NumberOptions>(page->panel(), "darkDuration");
  ASSERT_NE(duration, nullptr);
  duration->lineEdit()->selectAll();
  QTest::keyClicks(duration->lineEdit(), "77");
  ASSERT_TRUE(processUntil([&] { return page->writesIdle() && working(0, fw::kLeds, 75)[kFirstEntry + 3] == 77; }));
  for (std::uint8_t index : expected) EXPECT_EQ(working(0, fw::kLeds, index)[kFirstEntry + 3], 77) << int(index);
}

// The device switches profile by itself while LEDs of an edit wait: they
// belong to the profile left, so none of them goes into the new one, and
// the page says so.
TEST_F(LightPage, LedsWaitingWhenTheDeviceSwitchesProfileStayOutOfTheNewProfile) {
  LightConfig* page = nullptr;
  std::size_t before = 0;
  ASSERT_NO_FATAL_FAILURE(giveThreeLedsAModeWithRepliesHeld(page, before));
  model(0).switch_profile(1);
  ASSERT_TRUE(processUntil([&] { return frame->configuration().profile.value() == 1; }));
  firmware(0).release_replies();

  ASSERT_TRUE(page_test::toldOfDroppedEdits(frame));
  ASSERT_TRUE(processUntil([&] { return page->writesIdle() && page->state() == DevicePage::State::content; }));
  settle();
  EXPECT_EQ(ledWrites().size(), before + 1) << "only the LED in flight when the profile changed";
  const zuvi::testing::DeviceProfile factory = zuvi::testing::analog_keyboard();
  const auto& own = factory.other_profiles.at(0).at(fw::kLeds).records;
  for (std::uint8_t index : {38, 75}) EXPECT_EQ(working(0, fw::kLeds, index), own.at(index)) << int(index);
}

// A profile picked in the frame while the LEDs of an edit go out: the edit
// was made on the profile shown, so every LED reaches it, and only then does
// the device switch.
TEST_F(LightPage, AProfilePickedInTheFrameTakesTheLedsEditedBeforeToTheirProfileFirst) {
  LightConfig* page = nullptr;
  std::size_t before = 0;
  ASSERT_NO_FATAL_FAILURE(giveThreeLedsAModeWithRepliesHeld(page, before));
  auto* profileButton = find<QAbstractButton>(frame, "profile1");
  ASSERT_NE(profileButton, nullptr);
  QTest::mouseClick(profileButton, Qt::LeftButton);
  firmware(0).release_replies();

  ASSERT_TRUE(processUntil([&] {
    return model(0).selected_profile() == 1 && frame->configuration().profile.value() == 1 && page->writesIdle() &&
           page->state() == DevicePage::State::content;
  }));
  settle();
  EXPECT_EQ(ledWrites().size(), before + 3);
  EXPECT_TRUE(page_test::shortMessage(frame).isEmpty()) << page_test::shortMessage(frame).toStdString();
  const auto written = ledWrites();
  model(0).switch_profile(0);
  for (std::size_t i = before; i < written.size(); ++i)
    EXPECT_EQ(working(0, fw::kLeds, written[i].first), written[i].second) << int(written[i].first);
}

// The device keeps an effect per profile. The global effect switched twice
// (one write in flight, one waiting), then the device's profile key: the
// waiting write belongs to the profile left, so the new profile keeps its
// own effect, and the page shows it.
TEST_F(LightPage, AnEffectWaitingWhenTheDeviceSwitchesProfileStaysOutOfTheNewProfile) {
  timing.reply_limit = std::chrono::seconds(30);
  zuvi::testing::DeviceProfile profile = zuvi::testing::analog_keyboard();
  profile.keep_per_profile(fw::kLedEffect);
  Bytes& second = profile.other_profiles.at(0).at(fw::kLedEffect).records.at(0);
  second.at(7) = 20;  // its own brightness
  const Bytes secondOwn = second;
  LightConfig* page = openOn(plugProfile(profile));
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->effectSwitch(), nullptr);
  ASSERT_TRUE(page->effectSwitch()->isChecked());

  firmware(0).hold_replies();
  page->effectSwitch()->click();
  ASSERT_TRUE(processUntil([&] { return working(0, fw::kLedEffect)[3] == 0; }));
  page->effectSwitch()->click();
  model(0).switch_profile(1);
  ASSERT_TRUE(processUntil([&] { return frame->configuration().profile.value() == 1; }));
  firmware(0).release_replies();

  ASSERT_TRUE(page_test::toldOfDroppedEdits(frame));
  ASSERT_TRUE(processUntil([&] { return page->writesIdle() && page->state() == DevicePage::State::content; }));
  settle();
  EXPECT_EQ(working(0, fw::kLedEffect), secondOwn);
  EXPECT_TRUE(page->effectSwitch()->isChecked()) << "the page shows the new profile's own effect";
  model(0).switch_profile(0);
  EXPECT_EQ(working(0, fw::kLedEffect)[3], 0) << "the write in flight reached the profile it was made on";
}

TEST_F(LightPage, TheLayerShownIsTheLayerEdited) {
  LightConfig* page = open();
  ASSERT_NE(page, nullptr);
  effectOff(page);
  tap(page, 5);
  const Bytes before = working(0, fw::kLeds, 5);
  ASSERT_NE(page->fnLayers(), nullptr);
  FnTabBar* tabs = page->fnLayers()->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
  ASSERT_TRUE(processUntil([&] { return page->currentFnLayer() == 2; }));
  settle();
  const auto* led = &page->leds()[5];
  EXPECT_EQ(page->keyLayouts()[5]->value()->label, light_config::keyLabel(AppL10n::of(), led->record.led_fn()[2]))
      << "labels show layer 2";

  const int mode = (led->record.led_fn()[2].led_mode().value_or(0) == 0) ? 2 : 0;
  choose(page->panel(), "lightMode", mode);
  ASSERT_TRUE(processUntil([&] { return page->writesIdle() && working(0, fw::kLeds, 5) != before; }));
  const Bytes after = working(0, fw::kLeds, 5);
  EXPECT_EQ(after[kFirstEntry + 2 * kEntrySize] & 0x0F, mode);
  Bytes expected = before;
  expected[kFirstEntry + 2 * kEntrySize] = std::uint8_t((before[kFirstEntry + 2 * kEntrySize] & 0xF0) | mode);
  EXPECT_EQ(after, expected) << "only layer 2's mode bits change";
}

TEST_F(LightPage, TheGlobalSwitchSwapsThePanelAndTheEffectRoundTrips) {
  LightConfig* page = open();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->effect().has_value());
  EXPECT_NE(dynamic_cast<LedEffectOptions*>(page->panel()), nullptr) << "the factory effect is on";

  effectOff(page);
  EXPECT_NE(dynamic_cast<LightOptions*>(page->panel()), nullptr);
  EXPECT_EQ(working(0, fw::kLedEffect)[3], 0);

  page->effectSwitch()->click();
  EXPECT_NE(dynamic_cast<LedEffectOptions*>(page->panel()), nullptr) << "at once";
  choose(page->panel(), "effectType", 2);  // Touch
  settle();
  auto* subModes = find<DropDownSingleSelection>(page->panel(), "effectSubMode");
  ASSERT_NE(subModes, nullptr);
  EXPECT_EQ(subModes->options().size(), 13u);
  choose(page->panel(), "effectSubMode", 11);
  auto* brightness = find<NumberOptions>(page->panel(), "effectBrightness");
  brightness->lineEdit()->selectAll();
  QTest::keyClicks(brightness->lineEdit(), "35");
  ASSERT_TRUE(processUntil([&] {
    const Bytes effect = working(0, fw::kLedEffect);
    return page->writesIdle() && effect[7] == 35;
  }));
  const Bytes effect = working(0, fw::kLedEffect);
  EXPECT_EQ(effect[3], 1) << "switched on";
  EXPECT_EQ(effect[4], 2);
  EXPECT_EQ(effect[5], 11);
  EXPECT_EQ(page->effect()->into_vec(), effect);
  EXPECT_TRUE(unsaved(frame->configuration().device()));
  EXPECT_EQ(find<ColorPicker>(page->panel(), "effectColor0") != nullptr, true);
  choose(page->panel(), "effectType", 1);  // Rainbow has no effect colour
  settle();
  EXPECT_EQ(find<ColorPicker>(page->panel(), "effectColor0"), nullptr);
}

TEST_F(LightPage, TheEffectEditorSpeaksTheUsersLanguage) {
  LightConfig* page = open();
  ASSERT_NE(page, nullptr);
  ASSERT_NE(dynamic_cast<LedEffectOptions*>(page->panel()), nullptr);
  const QStringList english = page_test::visibleTexts(window());
  EXPECT_EQ(page_test::cjkTexts(english), QStringList{});
  EXPECT_TRUE(english.contains("Keys Changed on Fn Layer"));

  AppLocale::setLocate(QLocale(QStringLiteral("ru")));
  settle();
  // A caption may wrap: its lines are painted one by one.
  EXPECT_TRUE(page_test::visibleTexts(window()).join(QString()).contains(QStringLiteral("Клавиши, изменённые в Fn-слое")));
  AppLocale::setLocate(std::nullopt);
  settle();
}

// Choosing through the drop-down's own list, as the user does: a click on
// the field opens it, a click on the entry chooses. Nothing under the
// pointer moves away: the page keeps its scroll position, and a click where
// a field stood reaches that field again.
TEST_F(LightPage, ChoosingAnEffectTypeOrModeKeepsThePagesPlace) {
  LightConfig* page = open();
  ASSERT_NE(page, nullptr);
  auto* scroll = ancestor<QScrollArea>(page->panel());
  ASSERT_NE(scroll, nullptr);
  ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the page must scroll for this to tell";
  const int scrolled = scroll->verticalScrollBar()->value();
  QWindow* window = this->window()->windowHandle();

  struct Step {
    const char* field;
    int value;
    std::size_t modeByte;  // of the effect, and what it holds then
    int held;
  };
  for (const Step step : {Step{"effectType", 2, 4, 2}, Step{"effectSubMode", 7, 5, 7}, Step{"effectType", 1, 4, 1},
                          Step{"effectSubMode", 3, 5, 3}}) {
    SCOPED_TRACE(step.field);
    QPointer<DropDownSingleSelection> dropdown = find<DropDownSingleSelection>(page->panel(), step.field);
    ASSERT_NE(dropdown, nullptr);
    const QPoint where = dropdown->comboBox()->mapTo(this->window(), dropdown->comboBox()->rect().center());
    pick(where, dropdown, step.value);
    ASSERT_TRUE(processUntil([&] { return page->writesIdle() && working(0, fw::kLedEffect)[step.modeByte] == step.held; }));
    settle();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);
    ASSERT_EQ(find<DropDownSingleSelection>(page->panel(), step.field), dropdown.data()) << "the same field";

    // The same place, clicked again, opens the same list.
    QTest::mouseClick(window, Qt::LeftButton, {}, where);
    ASSERT_TRUE(processUntil([&] { return dropdown->comboBox()->view()->isVisible(); }));
    QTest::keyClick(dropdown->comboBox()->view(), Qt::Key_Escape);
    ASSERT_TRUE(processUntil([&] { return !dropdown->comboBox()->view()->isVisible(); }));
  }
  auto* subModes = find<DropDownSingleSelection>(page->panel(), "effectSubMode");
  EXPECT_EQ(subModes->options().size(), 10u) << "Rainbow's";
  EXPECT_EQ(subModes->value(), 3);
  EXPECT_EQ(find<ColorPicker>(page->panel(), "effectColor0"), nullptr) << "Rainbow has no effect colour";
  EXPECT_EQ(page->effect()->into_vec(), working(0, fw::kLedEffect));
}

TEST_F(LightPage, ADraggedColourKeepsOneWriteInFlightAndEndsOnTheLast) {
  LightConfig* page = open();
  ASSERT_NE(page, nullptr);
  // Profile 1's colour: the factory effect is a rainbow, which has no effect
  // colour.
  auto* picker = find<ColorPicker>(page->panel(), "effectColor1");
  ASSERT_NE(picker, nullptr);
  const std::size_t before = writesOf(fw::kLedEffect).size();
  firmware(0).delay_replies(std::chrono::milliseconds(15));
  firmware(0).reset_most_replies_waiting();

  dialogs.answerNext([&](QDialog* dialog) {
    auto* control = find<HsvPicker>(dialog, "hsvPicker");
    ASSERT_NE(control, nullptr);
    const QRect area = control->valueArea();
    const auto at = [&](int i) {
      return QPointF(area.left() + 1 + (i * 7) % (area.width() - 2), area.top() + 1 + (i * 3) % (area.height() - 2));
    };
    QMouseEvent press(QEvent::MouseButtonPress, at(0), control->mapToGlobal(at(0)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(control, &press);
    for (int i = 1; i < 200; ++i) {
      QMouseEvent move(QEvent::MouseMove, at(i), control->mapToGlobal(at(i)), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(control, &move);
      QCoreApplication::processEvents();
    }
    QMouseEvent release(QEvent::MouseButtonRelease, at(199), control->mapToGlobal(at(199)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control, &release);
    QTest::mouseClick(find<QPushButton>(dialog, "ok"), Qt::LeftButton);
  });
  QTest::mouseClick(picker->swatch(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
  ASSERT_TRUE(processUntil([&] { return page->writesIdle(); }));
  settle();

  const QColor last = picker->color();
  constexpr std::size_t kProfile0 = 8;  // red, green, blue, alpha
  const Bytes effect = working(0, fw::kLedEffect);
  EXPECT_EQ((Bytes{effect[kProfile0], effect[kProfile0 + 1], effect[kProfile0 + 2]}),
            (Bytes{std::uint8_t(last.red()), std::uint8_t(last.green()), std::uint8_t(last.blue())}));
  EXPECT_EQ(firmware(0).most_replies_waiting(), 1) << "never two writes in flight";
  const std::size_t writes = writesOf(fw::kLedEffect).size() - before;
  EXPECT_GT(writes, 1u);
  EXPECT_LT(writes, 199u) << "moves made while a write was out were not queued";
}

TEST_F(LightPage, Screenshots) {
  LightConfig* page = open();
  ASSERT_NE(page, nullptr);
  effectOff(page);
  tap(page, 16);
  tap(page, 17, true);
  for (const auto& [width, layout] : {std::pair{1200, "wide"}, std::pair{900, "narrow"}}) {
    window()->resize(width, 860);
    settle();
    shoot(window(), QStringLiteral("light_config_%1").arg(layout));
  }
}

TEST_F(LightPage, ScreenshotsOfTheSmallProducts) {
  const auto devices = plug("keypad,lcd");
  const char* names[] = {"keypad", "lcd"};
  for (std::size_t product = 0; product < devices.size(); ++product) {
    frame = page_test::openFrame(devices[product], ConfigPage::lightConfig);
    ASSERT_NE(page_test::loadedPage<LightConfig>(frame), nullptr) << names[product];
    settle();
    shoot(window(), QStringLiteral("light_config_%1").arg(QString::fromLatin1(names[product])));
  }
}

}  // namespace
