// The colour scheme: derived from the seed in light and dark, with text roles
// that stand out from what they are drawn on; the themes reach every
// widget, and every scroll bar is the program's own.
#include <QHBoxLayout>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "pages/color_contrast.hpp"
#include "pages/page_harness.hpp"
#include "themes/color_scheme.hpp"
#include "themes/scroll_bar_style.hpp"
#include "themes/tonal_palette.hpp"

namespace {

using page_test::contrast;

// Hues are angles, so the plain difference is folded at 180 degrees. For 350 and 10, d is 340 and
// the result is 20, and the order of the arguments does not matter.
double hueDistance(double a, double b) {
  const double d = std::fmod(std::abs(a - b), 360.0);
  return std::min(d, 360 - d);
}

TEST(ColorScheme, TonesHaveTheirLightnessWhateverTheHue) {
  for (double hue : {0.0, 90.0, 145.0, 265.0}) {
    const TonalPalette palette(hue, 0.2);
    for (double tone : {10.0, 40.0, 80.0, 95.0}) {
      SCOPED_TRACE(testing::Message() << "hue " << hue << " tone " << tone);
      // The tone asked for is measured back from the finished colour as L*, so a hue that shifted
      // the lightness by more than one unit would fail here.
      EXPECT_NEAR(lstarOf(palette.tone(tone)), tone, 1.0);
    }
  }
  // The ends of the tone scale leave no room for a hue: they must be exact black and white
  // although the palette has chroma. QColor's == also compares the colour spec, so the palette has
  // to return RGB colours.
  EXPECT_EQ(TonalPalette(30, 0.1).tone(0), QColor(0, 0, 0));
  EXPECT_EQ(TonalPalette(30, 0.1).tone(100), QColor(255, 255, 255));
}

TEST(ColorScheme, EveryTextRoleReadsOnItsBackgroundInLightAndDark) {
  // The seeds include a grey, whose equal channels give it no hue, and a bright yellow, so the
  // roles must stay readable for extreme seeds too.
  for (const QColor seed : {QColor(0x21, 0x96, 0xF3), QColor(0xE9, 0x1E, 0x63), QColor(0x80, 0x80, 0x80),
                            QColor(0xFF, 0xEB, 0x3B)}) {
    for (bool dark : {false, true}) {
      SCOPED_TRACE(testing::Message() << seed.name().toStdString() << (dark ? " dark" : " light"));
      const ColorScheme s = ColorScheme::fromSeed(seed, dark);
      // Each pair is the text first, then what it is drawn on. The last one checks the primary
      // itself as text on the plain surface.
      const std::pair<QColor, QColor> pairs[] = {
          {s.onPrimary, s.primary},           {s.onPrimaryContainer, s.primaryContainer},
          {s.onSecondary, s.secondary},       {s.onSecondaryContainer, s.secondaryContainer},
          {s.onTertiary, s.tertiary},         {s.onTertiaryContainer, s.tertiaryContainer},
          {s.onError, s.error},               {s.onErrorContainer, s.errorContainer},
          {s.onSurface, s.surface},           {s.onSurfaceVariant, s.surfaceContainerHighest},
          {s.onInverseSurface, s.inverseSurface}, {s.onPrimaryFixed, s.primaryFixed},
          {s.onTertiaryFixedVariant, s.tertiaryFixedDim}, {s.primary, s.surface}};
      for (const auto& [text, background] : pairs) EXPECT_GE(contrast(text, background), 4.5);
      // The surfaces step up in emphasis in either brightness.
      const double steps[] = {lstarOf(s.surfaceContainerLowest), lstarOf(s.surfaceContainerLow),
                              lstarOf(s.surfaceContainer), lstarOf(s.surfaceContainerHigh),
                              lstarOf(s.surfaceContainerHighest)};
      // With dark set, each surface must be lighter than the one before it. In light the
      // comparison must come out false, so the surfaces do not get lighter from lowest to highest.
      for (int i = 1; i < 5; ++i) EXPECT_NE(steps[i] > steps[i - 1], !dark);
      EXPECT_EQ(s.dark, dark);
    }
  }
}

TEST(ColorScheme, ThePrimaryKeepsTheSeedsHueAndTheFixedRolesStayPut) {
  const QColor seed(0x21, 0x96, 0xF3);
  const ColorScheme light = ColorScheme::fromSeed(seed, false);
  const ColorScheme dark = ColorScheme::fromSeed(seed, true);
  // The hues are compared as a distance on the circle, in degrees, so a seed near 0 would not fail
  // by wrapping to 359.
  EXPECT_LT(hueDistance(toOklch(light.primary).hue, toOklch(seed).hue), 3);
  EXPECT_LT(hueDistance(toOklch(dark.primary).hue, toOklch(seed).hue), 3);
  // The primary is the darker of the two in the light scheme, since it has to stand out from a
  // light surface there and from a dark one in the other.
  EXPECT_LT(lstarOf(light.primary), lstarOf(dark.primary));
  EXPECT_EQ(light.primaryFixed, dark.primaryFixed);
  EXPECT_EQ(light.onTertiaryFixedVariant, dark.onTertiaryFixedVariant);
  // Another seed, another scheme.
  EXPECT_NE(ColorScheme::fromSeed(QColor(Qt::red), false).primary, light.primary);
}

class Themed : public page_test::PageTest {};

TEST_F(Themed, AppliedThemesReachTheWindowItsControlsAndTheActiveScheme) {
  auto* page = new QWidget;
  auto* child = new QWidget(page);
  show(page);
  // The page is already on show before the first switch, so each theme has to reach widgets that
  // exist. The child is read again in the second pass, after another page was added, and must
  // still be alive then.
  for (bool dark : {true, false}) {
    useTheme(dark);
    const Theme& theme = Themes::active();
    EXPECT_EQ(theme.dark, dark);
    EXPECT_EQ(window()->palette().color(QPalette::Window), theme.colors.surface);
    // The child was given no palette of its own, so these colours can only have come to it from
    // outside.
    EXPECT_EQ(child->palette().color(QPalette::Highlight), theme.colors.primary);
    EXPECT_EQ(child->palette().color(QPalette::WindowText), theme.colors.onSurface);
    // A page added now takes the window's palette too.
    auto* later = show(new QWidget);
    EXPECT_EQ(later->palette().color(QPalette::Window), theme.colors.surface);
  }
}

// Every scrolling view has the program's one scroll bar: slim, without
// arrows (a click at the bar's end pages like anywhere else on the track),
// its handle in the scheme's outline colour in light and dark.
TEST_F(Themed, EveryScrollBarIsTheProgramsSlimOne) {
  auto* page = new QWidget;
  auto* row = new QHBoxLayout(page);
  auto* list = new QListWidget;
  // A hundred entries here and a widget 3000 pixels tall below overflow the 300 pixel window, so
  // both views need their vertical bar.
  for (int i = 0; i < 100; ++i) list->addItem(QStringLiteral("Entry %1").arg(i));
  auto* area = new QScrollArea;
  auto* tall = new QWidget;
  tall->setMinimumSize(200, 3000);
  area->setWidget(tall);
  row->addWidget(list);
  row->addWidget(area);
  show(page);
  window()->resize(500, 300);
  // The layout has to be done before the bars' visibility and sizes are read.
  page_test::settle();
  for (QScrollBar* bar : {list->verticalScrollBar(), area->verticalScrollBar()}) {
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->width(), scroll_bar_style::kThickness);
    bar->setValue(0);
    // The click lands two pixels above the lower end, where an arrow button would sit. An arrow
    // would move the value by a single step, while the track moves it by a whole page from 0.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 2));
    EXPECT_EQ(bar->value(), bar->pageStep());
    // Back at 0 the handle lies at the top of the track, where the pixel below is taken.
    bar->setValue(0);
    for (bool dark : {false, true}) {
      useTheme(dark);
      // Half the minimum handle length from the top is inside even the shortest handle.
      const QColor handle(bar->grab().toImage().pixel(bar->width() / 2, scroll_bar_style::kMinHandle / 2));
      EXPECT_EQ(handle.rgb(), Themes::active().colors.outlineVariant.rgb()) << (dark ? "dark" : "light");
    }
  }
}

}  // namespace
