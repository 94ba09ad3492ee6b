// The ambient light page on the analog keyboard's two strips (24 LEDs in
// rainbow mode; 10 LEDs in indicator mode lighting 3 to 7): mode, sub-mode,
// colour and range edits written to their strip, the sliders written when
// let go (a press on a track brings the thumb there) and to strip 0, every
// write marking the device unsaved.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>
#include <QWindow>
#include <functional>
#include <optional>
#include <vector>

#include "pages/ambient_light/ambient_light_config.hpp"
#include "pages/ambient_light/range_slider.hpp"
#include "pages/page_harness.hpp"
#include "widgets/common/color_picker/color_picker.hpp"
#include "widgets/common/dropdowns.hpp"

namespace {

using page_test::choose;
using page_test::find;
using page_test::processUntil;
using page_test::settle;
namespace fw = zuvi::testing::fw_cmd;

constexpr std::size_t kMode = 4, kSubMode = 8, kMap = 20;

class AmbientPage : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    show(new QWidget);
    window()->resize(1200, 800);
  }

  AmbientLightConfig* open() {
    frame = page_test::openFrame(plug("keyboard").front(), ConfigPage::ambientLight);
    auto* page = page_test::loadedPage<AmbientLightConfig>(frame);
    if (page) settle();
    return page;
  }

  static void drag(RangeSlider* range, double from, double to, bool release = true) {
    const auto send = [range](QEvent::Type type, double value, Qt::MouseButton button, Qt::MouseButtons buttons) {
      const QPointF at = range->pointOf(value);
      QMouseEvent event(type, at, range->mapToGlobal(at), button, buttons, Qt::NoModifier);
      QApplication::sendEvent(range, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    if (release) send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }

  // Waits until the page wrote strip `index` `count` times in all.
  bool written(AmbientLightConfig* page, std::uint8_t index, std::size_t count) {
    return processUntil([&] { return page->writesIdle() && model(0).record_writes(fw::kAmbient, index) >= count; });
  }

  ConfigurationFrame* frame = nullptr;
};

TEST_F(AmbientPage, ModeAndSubModeGoToTheirStripAndTheSubModeOutlivesTheMode) {
  AmbientLightConfig* page = open();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->strips().size(), 2u);
  auto* sub = find<DropDownSingleSelection>(page->tile(1), "ambientSubMode");
  ASSERT_NE(sub, nullptr) << "the indicator strip offers its indicators";
  EXPECT_EQ(sub->value(), 1);
  EXPECT_EQ(sub->options().size(), 4u + 4u) << "four indications and the keyboard's four profiles";
  EXPECT_EQ(find<DropDownSingleSelection>(page->tile(0), "ambientSubMode"), nullptr) << "rainbow has none";

  choose(page->tile(1), "ambientSubMode", 5);  // Profile 2
  ASSERT_TRUE(written(page, 1, 1));
  choose(page->tile(1), "ambientMode", 6);  // Key Depth
  ASSERT_TRUE(written(page, 1, 2));
  settle();
  const Bytes strip = working(0, fw::kAmbient, 1);
  EXPECT_EQ(strip[kMode], 6);
  EXPECT_EQ(strip[kSubMode], 5) << "the mode change keeps the sub-mode";
  sub = find<DropDownSingleSelection>(page->tile(1), "ambientSubMode");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->options().size(), 2u) << "the directions";
  EXPECT_FALSE(sub->value().has_value()) << "5 is no direction";
  EXPECT_EQ(model(0).record_writes(fw::kAmbient, 0), 0u);
  EXPECT_TRUE(unsaved(frame->configuration().device()));
}

TEST_F(AmbientPage, TheRangeIsWrittenWhenLetGo) {
  AmbientLightConfig* page = open();
  ASSERT_NE(page, nullptr);
  auto* range = find<RangeSlider>(page->tile(1), "ambientRange");
  auto* text = find<QLabel>(page->tile(1), "ambientRangeText");
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->maximum(), 9);
  EXPECT_EQ(text->text(), "LED Range: 3 - 7");

  drag(range, 7, 8.6, false);
  settle();
  EXPECT_EQ(model(0).record_writes(fw::kAmbient, 1), 0u) << "nothing while a thumb moves";
  EXPECT_EQ(text->text(), "LED Range: 3 - 8");
  QMouseEvent release(QEvent::MouseButtonRelease, range->pointOf(8.6), range->mapToGlobal(range->pointOf(8.6)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(range, &release);
  ASSERT_TRUE(written(page, 1, 1));
  drag(range, 3, 1.6);
  ASSERT_TRUE(written(page, 1, 2));
  // Let go short of the next LED, the thumb keeps the range the strip holds:
  // nothing to write.
  drag(range, 2, 1.6);
  ASSERT_TRUE(program_test::await(frame->configuration().device().get_device_info()));
  settle();
  EXPECT_EQ(model(0).record_writes(fw::kAmbient, 1), 2u);
  const Bytes strip = working(0, fw::kAmbient, 1);
  EXPECT_EQ((Bytes(strip.begin() + kMap, strip.begin() + kMap + 3)), (Bytes{0xFC, 0x01, 0x00})) << "LEDs 2 to 8";
  EXPECT_EQ(text->text(), "LED Range: 2 - 8");
}

// Thumbs dragged by the pointer (press, moves, release through the window)
// and let go between two LEDs stand on the LEDs the range takes in, as the
// text and the device have it, while moving and once let go; two thumbs on
// one LED part in either direction.
TEST_F(AmbientPage, DraggedThumbsStandWhereTheRangeIs) {
  AmbientLightConfig* page = open();
  ASSERT_NE(page, nullptr);
  auto* range = find<RangeSlider>(page->tile(1), "ambientRange");
  auto* text = find<QLabel>(page->tile(1), "ambientRangeText");
  ASSERT_NE(range, nullptr);
  QWindow* window = this->window()->windowHandle();
  const auto at = [&](double value) { return range->mapTo(this->window(), range->pointOf(value).toPoint()); };

  struct Drag {
    double from;
    std::vector<double> moves;  // the last is where it is let go
    int start, end;
    std::uint8_t map0, map1;  // the strip's first two bytes of flags
  };
  const Drag drags[] = {
      {3, {2.5, 2.0, 1.6}, 2, 7, 0xFC, 0x00},  // the start thumb down, let go past LED 2
      {7, {7.7, 8.6}, 2, 8, 0xFC, 0x01},       // the end thumb up, let go short of LED 9
      {2, {5.4, 8.7}, 8, 8, 0x00, 0x01},       // the start thumb onto the end's
      // Thumbs on one LED come apart either way: the drag takes the thumb
      // that can go where it goes.
      {8, {7.4, 6.6}, 7, 8, 0x80, 0x01},
      {7, {7.6, 8.2}, 8, 8, 0x00, 0x01},
      // A thumb taken keeps where the pointer took it: it reaches the last
      // LED once the pointer goes as far as the track's end, or past it.
      {8, {8.6, 9.3}, 8, 9, 0x00, 0x03},
      {8, {8.5, 9}, 9, 9, 0x00, 0x02},  // both on the last LED
      {9, {8.4, 7.6}, 8, 9, 0x00, 0x03},
  };
  std::size_t writes = 0;
  for (const Drag& drag : drags) {
    SCOPED_TRACE(testing::Message() << "from " << drag.from << " to " << drag.moves.back());
    QTest::mousePress(window, Qt::LeftButton, {}, at(drag.from));
    for (double value : drag.moves) QTest::mouseMove(window, at(value));
    settle();
    EXPECT_EQ(range->start(), drag.start) << "while moving";
    EXPECT_EQ(range->end(), drag.end) << "while moving";
    EXPECT_EQ(model(0).record_writes(fw::kAmbient, 1), writes) << "nothing while a thumb moves";

    QTest::mouseRelease(window, Qt::LeftButton, {}, at(drag.moves.back()));
    ASSERT_TRUE(written(page, 1, ++writes));
    settle();
    EXPECT_EQ(range->start(), drag.start);
    EXPECT_EQ(range->end(), drag.end);
    EXPECT_EQ(text->text(), QStringLiteral("LED Range: %1 - %2").arg(drag.start).arg(drag.end));
    const Bytes strip = working(0, fw::kAmbient, 1);
    EXPECT_EQ((Bytes(strip.begin() + kMap, strip.begin() + kMap + 3)), (Bytes{drag.map0, drag.map1, 0x00}));
  }
}

// A press on a thumb takes hold of it where it stands: let go without
// moving, or dragged away and back, nothing changes and nothing is written;
// moved, it goes as far as the pointer went, not to the pointer. A press on
// the track away from the thumbs takes the nearer one there. Every press is
// a pixel left of where it aims.
TEST_F(AmbientPage, APressOnAThumbTakesHoldOfItWhereItStands) {
  AmbientLightConfig* page = open();
  ASSERT_NE(page, nullptr);
  auto* range = find<RangeSlider>(page->tile(0), "ambientRange");
  auto* text = find<QLabel>(page->tile(0), "ambientRangeText");
  ASSERT_NE(range, nullptr);
  ASSERT_EQ(text->text(), "LED Range: 0 - 23");
  QWindow* window = this->window()->windowHandle();
  const auto at = [&](double value) {
    return range->mapTo(this->window(), range->pointOf(value).toPoint()) - QPoint(1, 0);
  };

  struct Press {
    double on;
    std::vector<double> moves;  // as far as from `on` to each; let go at the last
    int start, end;
    bool written;
    Bytes map;  // the strip's first three bytes of flags
  };
  const Press presses[] = {
      {23, {}, 0, 23, false, {0xFF, 0xFF, 0xFF}},  // on the end thumb
      {23, {20}, 0, 20, true, {0xFF, 0xFF, 0x1F}},
      {20, {14, 20}, 0, 20, false, {0xFF, 0xFF, 0x1F}},  // away and back
      {0, {5, 0}, 0, 20, false, {0xFF, 0xFF, 0x1F}},
      {8, {}, 8, 20, true, {0x00, 0xFF, 0x1F}},  // on the track
  };
  std::size_t writes = 0;
  for (const Press& press : presses) {
    SCOPED_TRACE(testing::Message() << "pressed at " << press.on);
    QTest::mousePress(window, Qt::LeftButton, {}, at(press.on));
    for (double value : press.moves) QTest::mouseMove(window, at(value));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(press.moves.empty() ? press.on : press.moves.back()));
    if (press.written) {
      ASSERT_TRUE(written(page, 0, ++writes));
    }
    settle();
    EXPECT_EQ(range->start(), press.start);
    EXPECT_EQ(range->end(), press.end);
    EXPECT_EQ(text->text().toStdString(),
              QStringLiteral("LED Range: %1 - %2").arg(press.start).arg(press.end).toStdString());
    EXPECT_EQ(model(0).record_writes(fw::kAmbient, 0), writes);
    EXPECT_EQ(unsaved(frame->configuration().device()), writes > 0);
    const Bytes strip = working(0, fw::kAmbient, 0);
    EXPECT_EQ((Bytes(strip.begin() + kMap, strip.begin() + kMap + 3)), press.map);
  }
}

TEST_F(AmbientPage, SlidersWriteTheFirstStripWhenLetGo) {
  AmbientLightConfig* page = open();
  ASSERT_NE(page, nullptr);
  QSlider* brightness = page->brightnessSlider();
  EXPECT_EQ(brightness->value(), 80);
  EXPECT_EQ(page->speedSlider()->value(), 40);
  brightness->setSliderDown(true);
  for (int value = 79; value >= 30; --value) brightness->setValue(value);
  settle();
  EXPECT_EQ(model(0).record_writes(fw::kAmbient, 0), 0u) << "nothing while the thumb moves";
  brightness->setSliderDown(false);
  ASSERT_TRUE(written(page, 0, 1));
  EXPECT_EQ(working(0, fw::kAmbient, 0)[0], 30);
  EXPECT_EQ(working(0, fw::kAmbient, 1)[0], 60) << "the other strip keeps its own";
  EXPECT_TRUE(unsaved(frame->configuration().device()));
}

// A press on the track of brightness or speed brings the thumb to the value
// under it, and a drag from there goes on from it: the strip is written
// once, when let go.
TEST_F(AmbientPage, APressOnASlidersTrackBringsItsThumbThere) {
  AmbientLightConfig* page = open();
  ASSERT_NE(page, nullptr);
  QWindow* window = this->window()->windowHandle();
  struct Press {
    QSlider* slider;
    std::size_t byte;  // of strip 0
    int on;
    std::optional<int> draggedTo;
  };
  const Press presses[] = {{page->brightnessSlider(), 0, 30, std::nullopt}, {page->speedSlider(), 1, 10, 25}};
  std::size_t writes = 0;
  for (const Press& press : presses) {
    QSlider* slider = press.slider;
    SCOPED_TRACE(slider->objectName().toStdString());
    const auto at = [&](int value) { return slider->mapTo(this->window(), page_test::thumbPointOf(slider, value)); };
    const int wanted = press.draggedTo.value_or(press.on);
    QTest::mousePress(window, Qt::LeftButton, {}, at(press.on));
    if (press.draggedTo) {
      QTest::mouseMove(window, at(wanted));
      settle();
      EXPECT_EQ(model(0).record_writes(fw::kAmbient, 0), writes) << "nothing while held";
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(wanted));
    ASSERT_TRUE(written(page, 0, ++writes));
    settle();
    EXPECT_EQ(slider->value(), wanted);
    EXPECT_EQ(working(0, fw::kAmbient, 0)[press.byte], wanted);
    EXPECT_EQ(model(0).record_writes(fw::kAmbient, 0), writes);
    EXPECT_TRUE(unsaved(frame->configuration().device()));
  }
}

TEST_F(AmbientPage, AColourIsWrittenAsRedGreenBlue) {
  AmbientLightConfig* page = open();
  ASSERT_NE(page, nullptr);
  auto* picker = find<ColorPicker>(page->tile(0), "ambientColor1");
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->color(), QColor(0, 255, 0));
  picker->field()->selectAll();
  QTest::keyClicks(picker->field(), "#12AB34");
  ASSERT_TRUE(processUntil([&] { return page->writesIdle() && working(0, fw::kAmbient, 0)[9] == 0x12; }));
  const Bytes strip = working(0, fw::kAmbient, 0);
  EXPECT_EQ((Bytes(strip.begin() + 9, strip.begin() + 12)), (Bytes{0x12, 0xAB, 0x34}));
  EXPECT_EQ(strip[12], 0) << "the byte after the colour stays";
}

// A keystroke the colour field cannot take (no hex digit, a seventh digit),
// typed where a user's cursor stands, is refused: the text stays, nothing is
// written, nothing marked unsaved. An edit that gives the colour held
// writes nothing either; a paste keeps its leading six digits.
TEST_F(AmbientPage, TheColourFieldRefusesAKeystrokeItCannotTake) {
  AmbientLightConfig* page = open();
  ASSERT_NE(page, nullptr);
  const auto device = frame->configuration().device();
  QLineEdit* field = find<ColorPicker>(page->tile(0), "ambientColor0")->field();
  QTest::mouseClick(field, Qt::LeftButton);
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(field, "#FF5000");
  const auto holds = [&](Bytes color) {
    const Bytes strip = working(0, fw::kAmbient, 0);
    return page->writesIdle() && Bytes(strip.begin() + 5, strip.begin() + 8) == color;
  };
  ASSERT_TRUE(processUntil([&] { return holds({0xFF, 0x50, 0x00}); }));
  ASSERT_TRUE(program_test::await(DeviceList::work(device)->save()));
  ASSERT_FALSE(unsaved(device));
  const std::size_t writes = model(0).record_writes(fw::kAmbient, 0);

  struct Keys {
    const char* what;
    std::function<void()> type;
    QString shown;
  };
  const auto press = [field](Qt::Key key, int times = 1, Qt::KeyboardModifiers modifiers = {}) {
    for (int i = 0; i < times; ++i) QTest::keyClick(field, key, modifiers);
  };
  const Keys cases[] = {
      {"x after #FF",
       [&] {
         press(Qt::Key_Home);
         press(Qt::Key_Right, 3);
         QTest::keyClicks(field, "x");
       },
       "#FF5000"},
      {"x over all",
       [&] {
         press(Qt::Key_A, 1, Qt::ControlModifier);
         QTest::keyClicks(field, "x");
       },
       "#FF5000"},
      {"a seventh digit",
       [&] {
         press(Qt::Key_End);
         QTest::keyClicks(field, "1");
       },
       "#FF5000"},
      {"a digit taken away: the colour held",
       [&] {
         press(Qt::Key_End);
         press(Qt::Key_Backspace);
       },
       "#FF500"},
  };
  for (const Keys& keys : cases) {
    SCOPED_TRACE(keys.what);
    keys.type();
    EXPECT_EQ(field->text(), keys.shown);
    ASSERT_TRUE(program_test::await(device.get_device_info()));
    settle();
    EXPECT_EQ(model(0).record_writes(fw::kAmbient, 0), writes);
    EXPECT_FALSE(unsaved(device));
  }

  QApplication::clipboard()->setText(QStringLiteral("#12345678"));
  press(Qt::Key_A, 1, Qt::ControlModifier);
  press(Qt::Key_V, 1, Qt::ControlModifier);
  EXPECT_EQ(field->text(), QStringLiteral("#123456"));
  EXPECT_TRUE(processUntil([&] { return holds({0x12, 0x34, 0x56}); }));
  EXPECT_TRUE(unsaved(device));
}

TEST_F(AmbientPage, Screenshots) {
  AmbientLightConfig* page = open();
  ASSERT_NE(page, nullptr);
  for (const auto& [width, layout] : {std::pair{1200, "wide"}, std::pair{900, "narrow"}}) {
    window()->resize(width, 800);
    settle();
    shoot(window(), QStringLiteral("ambient_light_%1").arg(layout));
  }
}

}  // namespace
