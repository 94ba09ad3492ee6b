// The controls the toolkit draws take their colours from the scheme in light
// and dark, and take a new theme while they are open: sliders shaped like
// the ambient page's range slider.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <vector>

#include "pages/ambient_light/ambient_light_config.hpp"
#include "pages/color_contrast.hpp"
#include "pages/color_table/color_table_assets.hpp"
#include "pages/page_harness.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/app_bar/app_bar_actions.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/icon_button.hpp"

namespace {

using page_test::contrast;
using page_test::find;
using page_test::processUntil;
using page_test::settle;
namespace fw = zuvi::testing::fw_cmd;

// Whether two colours are the same but for rounding and antialiasing.
bool near(const QColor& a, const QColor& b) {
  constexpr int kTolerance = 8;
  return std::abs(a.red() - b.red()) <= kTolerance && std::abs(a.green() - b.green()) <= kTolerance &&
         std::abs(a.blue() - b.blue()) <= kTolerance;
}

const char* themeName(bool dark) { return dark ? "dark" : "light"; }

// The style option a slider paints itself with.
QStyleOptionSlider optionOf(const QSlider* slider) {
  struct Access : QSlider {
    static void init(const QSlider* of, QStyleOptionSlider* option) { (of->*(&Access::initStyleOption))(option); }
  };
  QStyleOptionSlider option;
  Access::init(slider, &option);
  return option;
}

class ControlStyles : public page_test::PageTest {
 protected:
  QImage windowShot() const { return window()->grab().toImage(); }
  QColor at(const QImage& shot, const QWidget* widget, QPointF point) const {
    return shot.pixel(widget->mapTo(window(), point.toPoint()));
  }
  // The centre of `slider`'s thumb standing at `position`.
  static QPointF thumbCentre(const QSlider* slider, int position) {
    QStyleOptionSlider option = optionOf(slider);
    option.sliderPosition = position;
    return QRectF(slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider))
        .center();
  }
  static void send(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
};

TEST_F(ControlStyles, SlidersHaveTheRangeSlidersLookInLightAndDark) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  struct Case {
    const char* name;
    Qt::Orientation orientation;
    int value;
    bool enabled;
    QSlider* slider = nullptr;
  };
  std::vector<Case> cases{{"horizontal", Qt::Horizontal, 30, true},
                          {"disabled", Qt::Horizontal, 30, false},
                          {"vertical, the minimum at the bottom", Qt::Vertical, 70, true}};
  for (Case& c : cases) {
    c.slider = new QSlider(c.orientation);
    c.slider->setRange(0, 100);
    c.slider->setValue(c.value);
    c.slider->setEnabled(c.enabled);
    if (c.orientation == Qt::Horizontal) c.slider->setFixedWidth(300);
    else c.slider->setFixedHeight(200);
    column->addWidget(c.slider);
  }
  show(page);
  // The theme changes while the sliders are shown.
  for (bool dark : {true, false}) {
    useTheme(dark);
    const ColorScheme& colors = Themes::active().colors;
    const QImage shot = windowShot();
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << themeName(dark));
      const QColor ink = c.enabled ? colors.primary : colors.outline;
      const QPointF thumb = thumbCentre(c.slider, c.value);
      const QPointF filled = (thumb + thumbCentre(c.slider, 0)) / 2;
      const QPointF empty = (thumb + thumbCentre(c.slider, 100)) / 2;
      EXPECT_TRUE(near(at(shot, c.slider, thumb), ink)) << "the thumb";
      EXPECT_TRUE(near(at(shot, c.slider, filled), ink)) << "the track up to the thumb";
      EXPECT_TRUE(near(at(shot, c.slider, empty), colors.surfaceContainerHighest)) << "the track beyond it";
      EXPECT_GE(contrast(ink, colors.surface), 3.0);
    }
  }
}

TEST_F(ControlStyles, TheAmbientPagesSliderFollowsTheDragAndWritesWhereItWasLetGo) {
  show(new QWidget);
  window()->resize(1200, 800);
  ConfigurationFrame* frame = page_test::openFrame(plug("keyboard").front(), ConfigPage::ambientLight);
  auto* page = page_test::loadedPage<AmbientLightConfig>(frame);
  ASSERT_NE(page, nullptr);
  useTheme(true);
  QSlider* brightness = page->brightnessSlider();
  ASSERT_EQ(brightness->value(), 80);
  const QPointF from = thumbCentre(brightness, 80);
  const QPointF to = thumbCentre(brightness, 0) + (thumbCentre(brightness, 100) - thumbCentre(brightness, 0)) / 4;
  send(brightness, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  send(brightness, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
  send(brightness, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  send(brightness, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  EXPECT_NEAR(brightness->value(), 25, 1);
  EXPECT_NEAR(thumbCentre(brightness, brightness->value()).x(), to.x(), 1.0) << "the thumb stays under the pointer";
  ASSERT_TRUE(processUntil([&] { return page->writesIdle() && model(0).record_writes(fw::kAmbient, 0) >= 1; }));
  EXPECT_EQ(working(0, fw::kAmbient, 0)[0], brightness->value());
  const QImage shot = windowShot();
  EXPECT_TRUE(near(at(shot, brightness, thumbCentre(brightness, brightness->value())), Themes::active().colors.primary));
}

}  // namespace
