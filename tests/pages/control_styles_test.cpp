// The controls the toolkit draws take their colours from the scheme in light
// and dark, and take a new theme while they are open: sliders shaped like
// the ambient page's range slider, radio buttons and check boxes that stand
// out off and on, closed drop-downs outlined like the program's fields,
// drop-down lists and menus on the pop-up surface inside an outline, and
// flat tool buttons with a round state layer.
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
  // The bound applies to each channel on its own: 100 against 108 passes, 100 against 109 fails.
  // Alpha is not compared.
  constexpr int kTolerance = 8;
  return std::abs(a.red() - b.red()) <= kTolerance && std::abs(a.green() - b.green()) <= kTolerance &&
         std::abs(a.blue() - b.blue()) <= kTolerance;
}

// `top` at `opacity` over the opaque `bottom`.
QColor over(const QColor& top, double opacity, const QColor& bottom) {
  // Blends each channel linearly and rounds to the nearest integer: black at 0.08 over white gives
  // 0 * 0.08 + 255 * 0.92 = 234.6, so 235. The alpha of `top` is ignored, only `opacity` counts,
  // and the result is opaque.
  auto mix = [opacity](int t, int b) { return int(std::lround(t * opacity + b * (1 - opacity))); };
  return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()), mix(top.blue(), bottom.blue()));
}

// The pixel of `area` in `image` that stands out most from `background`,
// and by how much.
double strongestContrast(const QImage& image, const QRect& area, const QColor& background) {
  // The result is never below 1, which is also what an empty rectangle gives because neither loop
  // runs. QRect's bottom() and right() are the last row and column inside the rectangle, hence the
  // inclusive bounds. The area must lie within the image, in the image's own coordinates.
  double strongest = 1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      strongest = std::max(strongest, contrast(QColor(image.pixel(x, y)), background));
  return strongest;
}

const char* themeName(bool dark) { return dark ? "dark" : "light"; }

// The style option a slider paints itself with.
QStyleOptionSlider optionOf(const QSlider* slider) {
  // initStyleOption is protected in QSlider, so it can only be named through a derived class. The
  // inherited member's pointer still has the type of a QSlider member, which lets it be called on
  // a plain QSlider. No Access object is ever created.
  struct Access : QSlider {
    static void init(const QSlider* of, QStyleOptionSlider* option) { (of->*(&Access::initStyleOption))(option); }
  };
  QStyleOptionSlider option;
  Access::init(slider, &option);
  return option;
}

// The fixture lets the tests judge painted pixels: widget positions are mapped into a grab of the
// whole window. A grab is a snapshot, so it has to be taken again after each theme change or
// input.
class ControlStyles : public page_test::PageTest {
 protected:
  QImage windowShot() const { return window()->grab().toImage(); }
  // `point` is in the widget's own coordinates and is rounded to a whole pixel. The widget must be
  // inside window(), since mapTo needs an ancestor; pop-ups are windows of their own and are
  // therefore grabbed separately in their tests. The mapped position indexes the image directly,
  // which assumes one image pixel per logical pixel.
  QColor at(const QImage& shot, const QWidget* widget, QPointF point) const {
    return shot.pixel(widget->mapTo(window(), point.toPoint()));
  }
  // The centre of `slider`'s thumb standing at `position`.
  static QPointF thumbCentre(const QSlider* slider, int position) {
    QStyleOptionSlider option = optionOf(slider);
    // Overriding the position in the option alone asks the style where the thumb would stand,
    // without moving the slider or emitting its signals. The rectangle is widened to QRectF for an
    // exact centre: a thumb 20 wide at x 0 has its centre at 10.0, where QRect::center() would
    // give 9.
    option.sliderPosition = position;
    return QRectF(slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider))
        .center();
  }
  // `button` is the one that caused the event and `held` the buttons down after it, so a move
  // passes no button but a held one, and a release passes the reverse. sendEvent delivers
  // synchronously: the slider has handled the event when this returns, which is why the event can
  // live on the stack.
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
  // The slider pointer is left null here and filled in by the loop below. A vertical slider has
  // its maximum at the top, so the value 70 puts the thumb nearer the top with the filled part
  // beneath it.
  std::vector<Case> cases{{"horizontal", Qt::Horizontal, 30, true},
                          {"disabled", Qt::Horizontal, 30, false},
                          {"vertical, the minimum at the bottom", Qt::Vertical, 70, true}};
  // Taken by reference so that the pointer is kept in the vector for the checks.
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
    // Read after useTheme, so that the expected colours belong to the theme that the grab shows.
    const ColorScheme& colors = Themes::active().colors;
    const QImage shot = windowShot();
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << themeName(dark));
      // A disabled slider paints both its thumb and its filled track in the outline colour; the
      // track beyond the thumb is expected to be the same as on an enabled one.
      const QColor ink = c.enabled ? colors.primary : colors.outline;
      const QPointF thumb = thumbCentre(c.slider, c.value);
      // Halfway between the thumb and each end lies bare track. For the value 30 the two samples
      // fall at about positions 15 and 65, for 70 at about 35 and 85, well clear of the thumb.
      // Working from thumb centres makes the same sum serve both orientations.
      const QPointF filled = (thumb + thumbCentre(c.slider, 0)) / 2;
      const QPointF empty = (thumb + thumbCentre(c.slider, 100)) / 2;
      EXPECT_TRUE(near(at(shot, c.slider, thumb), ink)) << "the thumb";
      EXPECT_TRUE(near(at(shot, c.slider, filled), ink)) << "the track up to the thumb";
      EXPECT_TRUE(near(at(shot, c.slider, empty), colors.surfaceContainerHighest)) << "the track beyond it";
      // This compares two scheme colours rather than pixels: the pixel checks above have tied the
      // ink to what is painted.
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
  // The press below is aimed at the thumb standing at 80, so any other starting value would make
  // it land beside the thumb.
  ASSERT_EQ(brightness->value(), 80);
  const QPointF from = thumbCentre(brightness, 80);
  // A quarter of the way from the thumb's place at 0 to its place at 100, hence the 25 expected
  // after the release.
  const QPointF to = thumbCentre(brightness, 0) + (thumbCentre(brightness, 100) - thumbCentre(brightness, 0)) / 4;
  send(brightness, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  // A stop on the way, at about (80 + 25) / 2 = 52, makes this a drag of more than one step; only
  // the place of the release decides the final value.
  send(brightness, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
  send(brightness, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  send(brightness, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  // The pointer lands on whole pixels, so the value may be one off.
  EXPECT_NEAR(brightness->value(), 25, 1);
  EXPECT_NEAR(thumbCentre(brightness, brightness->value()).x(), to.x(), 1.0) << "the thumb stays under the pointer";
  // Writing goes on after the release, so the model is read only once a write was recorded and the
  // page has none outstanding. At least one is asked for, not exactly one, which leaves room for
  // writes sent during the drag.
  ASSERT_TRUE(processUntil([&] { return page->writesIdle() && model(0).record_writes(fw::kAmbient, 0) >= 1; }));
  EXPECT_EQ(working(0, fw::kAmbient, 0)[0], brightness->value());
  const QImage shot = windowShot();
  EXPECT_TRUE(near(at(shot, brightness, thumbCentre(brightness, brightness->value())), Themes::active().colors.primary));
}

TEST_F(ControlStyles, TheColourFormatsRadioButtonsStandOutOffAndOn) {
  show(new QWidget);
  window()->resize(1200, 800);
  ConfigurationFrame* frame = page_test::openFrame(plug("keyboard").front(), ConfigPage::colorTable);
  auto* page = page_test::loadedPage<ColorTableAssets>(frame);
  ASSERT_NE(page, nullptr);
  auto* card = find<QWidget>(page, "colorFormatCard");
  ASSERT_NE(card, nullptr);
  std::vector<QRadioButton*> radios;
  for (const char* name : {"colorFormatHEX", "colorFormatRGB", "colorFormatHSV", "colorFormatHSL"})
    radios.push_back(find<QRadioButton>(page, name));
  // The checks below dereference each button, so a missing one has to end the test here.
  ASSERT_EQ(std::count(radios.begin(), radios.end(), nullptr), 0);
  // Runs through both themes for one expected choice and leaves the light theme active, so the
  // click between the two calls happens in light. Every button is checked each time, which also
  // proves that the others are off.
  const auto check = [&](QRadioButton* chosen) {
    for (bool dark : {true, false}) {
      useTheme(dark);
      const ColorScheme& colors = Themes::active().colors;
      const QImage shot = windowShot();
      // The background is sampled from the card itself, a small space in from its right edge at
      // half height, so the contrast is measured against what is really painted behind the
      // buttons.
      const QColor cardColor = at(shot, card, QPointF(card->width() - ui::kSpaceS, card->height() / 2));
      for (QRadioButton* radio : radios) {
        SCOPED_TRACE(testing::Message() << radio->text().toStdString() << ", " << themeName(dark));
        EXPECT_EQ(radio->isChecked(), radio == chosen);
        QStyleOptionButton option;
        // The style derives the indicator's rectangle from the option's rect and state, which
        // initFrom copies from the widget. The rectangle comes back in the button's coordinates
        // and is then moved to the window's.
        option.initFrom(radio);
        const QRect ring = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
        const QRect onWindow(radio->mapTo(window(), ring.topLeft()), ring.size());
        // The strongest pixel in the indicator is enough: for a button that is off this can only
        // come from its ring.
        EXPECT_GE(strongestContrast(shot, onWindow, cardColor), 3.0);
        if (radio == chosen) {
          EXPECT_TRUE(near(shot.pixel(onWindow.center()), colors.primary)) << "the dot";
        }
      }
    }
  };
  check(radios[0]);
  QTest::mouseClick(radios[1], Qt::LeftButton, {}, radios[1]->rect().center());
  // The second button in the list must select the format with the value 1.
  EXPECT_EQ(page->colorFormat(), lighting::ColorFormat(1));
  check(radios[1]);
}

TEST_F(ControlStyles, CheckBoxesStandOutOffAndOn) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  struct Case {
    const char* name;
    Qt::CheckState state;
    bool enabled;
    QCheckBox* box = nullptr;
  };
  std::vector<Case> cases{{"off", Qt::Unchecked, true},
                          {"on", Qt::Checked, true},
                          {"partly on", Qt::PartiallyChecked, true},
                          {"on, disabled", Qt::Checked, false}};
  for (Case& c : cases) {
    c.box = new QCheckBox(QString::fromLatin1(c.name));
    c.box->setTristate(c.state == Qt::PartiallyChecked);
    c.box->setCheckState(c.state);
    c.box->setEnabled(c.enabled);
    column->addWidget(c.box);
  }
  show(page);
  for (bool dark : {true, false}) {
    useTheme(dark);
    const ColorScheme& colors = Themes::active().colors;
    const QImage shot = windowShot();
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << themeName(dark));
      QStyleOptionButton option;
      option.initFrom(c.box);
      const QRect box = c.box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, c.box);
      const QRect onWindow(c.box->mapTo(window(), box.topLeft()), box.size());
      // Near the top of the box, above the tick or dash.
      const QColor fill = shot.pixel(onWindow.center().x(), onWindow.top() + onWindow.height() / 6);
      // A disabled box is only held to its faded fill, on-surface at 0.38 over the surface. The
      // continue skips the contrast limit, which applies to boxes that can be used.
      if (!c.enabled) {
        EXPECT_TRUE(near(fill, over(colors.onSurface, 0.38, colors.surface)));
        continue;
      }
      EXPECT_GE(strongestContrast(shot, onWindow, colors.surface), 3.0);
      if (c.state == Qt::Unchecked) {
        // One pixel in from the left edge at half height, where an empty box shows nothing but its
        // outline.
        EXPECT_TRUE(near(shot.pixel(onWindow.left() + 1, onWindow.center().y()), colors.onSurfaceVariant))
            << "the outline";
      } else {
        // Covers the ticked and the partly ticked box, which share the same fill and differ only
        // in the mark.
        EXPECT_TRUE(near(fill, colors.primary));
      }
    }
  }
}

// A drop-down the toolkit draws looks like the program's fields: an outline
// (the primary colour with the focus) around the chosen entry in the
// on-surface colour, or its placeholder in the placeholder's.
TEST_F(ControlStyles, ClosedDropDownsAreOutlinedLikeTheFields) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  auto* chosen = new QComboBox;
  chosen->addItems({QStringLiteral("Pad v0.4.54"), QStringLiteral("Pad v0.4.53")});
  auto* empty = new QComboBox;
  empty->setPlaceholderText(QStringLiteral("Choose firmware"));
  empty->addItem(QStringLiteral("Pad v0.4.54"));
  // The placeholder is shown only while no entry is current, so the index is set to -1 although
  // the box has an entry to choose.
  empty->setCurrentIndex(-1);
  for (QComboBox* box : {chosen, empty}) {
    box->setFixedWidth(300);
    column->addWidget(box);
  }
  show(page);
  chosen->setFocus();
  for (bool dark : {true, false}) {
    useTheme(dark);
    const ColorScheme& colors = Themes::active().colors;
    const QImage shot = windowShot();
    for (QComboBox* box : {chosen, empty}) {
      const bool placeholder = box == empty;
      SCOPED_TRACE(testing::Message() << (placeholder ? "placeholder" : "chosen entry") << ", " << themeName(dark));
      // The expected colour follows hasFocus() at the moment of the check, so the outline is
      // compared with the focus the box really has. The sample is the leftmost column at half
      // height.
      EXPECT_TRUE(near(at(shot, box, QPointF(0, box->height() / 2)), box->hasFocus() ? colors.primary : colors.outline))
          << "the outline";
      // Two rows below the top edge at half width is inside the outline and above the text.
      EXPECT_TRUE(near(at(shot, box, QPointF(box->width() / 2, 2)), colors.surface)) << "no fill";
      // The text's strongest pixel is the colour it is drawn in; the
      // palette's placeholder colour is on-surface-variant.
      const QRect label(box->mapTo(window(), QPoint(2, 2)), QSize(box->width() / 2, box->height() - 4));
      const QColor ink = placeholder ? colors.onSurfaceVariant : colors.onSurface;
      // The comparison works both ways: text that is too faint fails, and so does a placeholder
      // drawn as strongly as a chosen entry.
      EXPECT_NEAR(strongestContrast(shot, label, colors.surface), contrast(ink, colors.surface), 0.3);
    }
  }
}

// Drop-down lists are windows of their own: they stand on the pop-up surface
// inside an outline, their entries in the on-surface colour, and take a new
// theme while they are open.
TEST_F(ControlStyles, DropDownListsStandApartAndFollowTheTheme) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  auto* single = new DropDownSingleSelection(QStringLiteral("Mode"), 1, {},
                                             {{0, QStringLiteral("Sync")}, {1, QStringLiteral("Breath")}});
  auto* multi = new DropdownMultiSelection(QStringLiteral("HID"), {{0, QStringLiteral("Mouse")}, {1, QStringLiteral("Media")}},
                                           {0}, {});
  column->addWidget(single);
  column->addWidget(multi);
  column->addStretch();
  show(page);
  window()->resize(600, 500);
  settle();
  struct Case {
    const char* name;
    std::function<QAbstractItemView*()> open;
    std::function<void()> close;
  };
  // The two lists open and close by different calls, so each case brings its own pair. The opener
  // returns the view, from which the pop-up window is found.
  const Case cases[] = {
      {"single choice",
       [single] {
         single->comboBox()->showPopup();
         return single->comboBox()->view();
       },
       [single] { single->comboBox()->hidePopup(); }},
      {"multiple choice",
       [multi] {
         multi->openList();
         return static_cast<QAbstractItemView*>(multi->list());
       },
       [multi] { multi->list()->window()->close(); }},
  };
  for (const Case& c : cases) {
    // Each list is opened in light, so the first round of the theme loop, dark, is already a
    // change made while the list is open.
    useTheme(false);
    QAbstractItemView* list = c.open();
    settle();
    ASSERT_NE(list, nullptr) << c.name;
    QWidget* popup = list->window();
    // The list must be in a window of its own, since the grab and the coordinates below are the
    // pop-up's.
    ASSERT_NE(popup, window()) << c.name;
    for (bool dark : {true, false}) {
      useTheme(dark);
      SCOPED_TRACE(testing::Message() << c.name << ", " << themeName(dark));
      const ColorScheme& colors = Themes::active().colors;
      const QImage shot = popup->grab().toImage();
      EXPECT_TRUE(near(shot.pixel(0, 0), colors.outlineVariant)) << "the outline";
      // An entry other than the current one, which is marked, inside the outline.
      const QModelIndex index = list->model()->index(list->currentIndex().row() == 0 ? 1 : 0, 0);
      // An entry may reach the edge of the pop-up. Cutting it to the pop-up's rectangle less one
      // pixel on each side keeps the outline from counting as the entry's text in the contrast
      // check.
      const QRect entry = QRect(list->viewport()->mapTo(popup, list->visualRect(index).topLeft()),
                                list->visualRect(index).size())
                              .intersected(popup->rect().adjusted(1, 1, -1, -1));
      // Two pixels in from the entry's right end, past its text, where only the surface shows.
      EXPECT_TRUE(near(shot.pixel(entry.right() - 2, entry.center().y()), colors.surfaceContainer)) << "the surface";
      EXPECT_GE(strongestContrast(shot, entry, colors.surfaceContainer), 4.5) << "the entry's text and box";
    }
    c.close();
    settle();
  }
}

// The language menu and any other menu: the pop-up surface inside an
// outline, entries as high as the program's, the one under the pointer
// marked, and a new theme while shown.
TEST_F(ControlStyles, MenusStandApartAndFollowTheTheme) {
  auto* page = new QWidget;
  auto* button = new QWidget(page);
  button->setGeometry(500, 0, 40, 40);
  show(page);
  window()->resize(700, 500);
  settle();
  struct Case {
    const char* name;
    std::function<QMenu*()> open;
  };
  const Case cases[] = {
      {"language menu", [button] { return app_bar_actions::showLanguageMenu(button); }},
      {"context menu",
       [page] {
         auto* menu = new QMenu(page);
         // The menu deletes itself when it is closed, so neither it nor its actions may be used
         // after the close() at the end of the round.
         menu->setAttribute(Qt::WA_DeleteOnClose);
         menu->addAction(QStringLiteral("Copy"));
         menu->addAction(QStringLiteral("Paste"));
         // popup() returns at once, unlike exec(), so the test can go on while the menu is open.
         menu->popup(page->mapToGlobal(QPoint(20, 20)));
         return menu;
       }},
  };
  for (const Case& c : cases) {
    useTheme(false);
    QMenu* menu = c.open();
    settle();
    ASSERT_TRUE(menu->isVisible()) << c.name;
    QAction* first = menu->actions().front();
    // Marks the entry as if the pointer were on it, with no mouse event needed. It is set once,
    // before the theme loop, so the mark also has to last through the theme changes.
    menu->setActiveAction(first);
    for (bool dark : {true, false}) {
      useTheme(dark);
      SCOPED_TRACE(testing::Message() << c.name << ", " << themeName(dark));
      const ColorScheme& colors = Themes::active().colors;
      const QImage shot = menu->grab().toImage();
      const QRect marked = menu->actionGeometry(first);
      // The second entry is not the marked one and so shows the plain surface. Each menu needs at
      // least two entries for this.
      const QRect next = menu->actionGeometry(menu->actions().at(1));
      EXPECT_EQ(next.height(), ui::kMenuEntryHeight);
      EXPECT_TRUE(near(shot.pixel(0, 0), colors.outlineVariant)) << "the outline";
      EXPECT_TRUE(near(shot.pixel(next.right() - 2, next.center().y()), colors.surfaceContainer)) << "the surface";
      // The mark is on-surface at 0.08 over the pop-up surface, sampled near the right end, clear
      // of the text.
      EXPECT_TRUE(near(shot.pixel(marked.right() - 2, marked.center().y()), over(colors.onSurface, 0.08, colors.surfaceContainer)))
          << "the entry under the pointer";
      EXPECT_GE(strongestContrast(shot, next, colors.surfaceContainer), 4.5) << "the entry's text";
    }
    menu->close();
    settle();
  }
}

TEST_F(ControlStyles, AFlatToolButtonUnderThePointerShowsARoundStateLayer) {
  auto* page = new QWidget;
  auto* button = new IconButton(AppIcon::settings, ui::kAppBarIcon, page);
  show(page);
  // Sets what underMouse() reports, from which a style option takes its hover state, so the result
  // does not depend on where the real pointer is.
  button->setAttribute(Qt::WA_UnderMouse);
  for (bool dark : {true, false}) {
    useTheme(dark);
    SCOPED_TRACE(themeName(dark));
    const ColorScheme& colors = Themes::active().colors;
    const QImage shot = windowShot();
    // In a button 40 wide and high, a circle of radius 20 around (20, 20) leaves out (1, 1), about
    // 27 away, but takes in (20, 2), 18 away. The two samples together therefore tell a round
    // layer from a square one and from none.
    EXPECT_TRUE(near(at(shot, button, QPointF(1, 1)), colors.surface)) << "round: the corners stay clear";
    EXPECT_TRUE(near(at(shot, button, QPointF(button->width() / 2.0, 2)), over(colors.onSurfaceVariant, 0.08, colors.surface)))
        << "the state layer";
  }
}

}  // namespace
