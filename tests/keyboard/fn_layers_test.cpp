// The function-layer strip against the emulated keyboard (four layers):
// choosing tabs, switching and following the device with sync on, the
// shared sync setting, the wheel over the strip and over the page it is in.
#include <QScrollArea>
#include <QTextDocument>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "device_context/device_configuration.hpp"
#include "pages/hand_checks.hpp"
#include "pages/page_harness.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "widgets/keyboard/fn_layers.hpp"
#include "widgets/keyboard/fn_tab_bar.hpp"

namespace {

using page_test::processUntil;
using page_test::settle;
using zuvi::api::zuvi_device::ZuviDevice;

// What the configuration frame does for setDeviceFnLayer: write the device
// information with the new layer, without waiting for the answer.
UiFlow writeFnLayer(ZuviDevice device, int layer) {
  // The whole record is read first so that writing it back changes the layer alone. Device and
  // layer are taken by value because the coroutine may resume after its caller has returned.
  auto info = co_await onUi(device.get_device_info());
  // A failed read ends the flow with nothing written.
  if (!info) co_return;
  info->key_fn(std::uint8_t(layer));
  device.set_device_info(info->deep_clone());
}

// Gives each test a plugged keyboard with an open context, and a list of the layers its strips
// report. The callbacks made in makeStrip capture the fixture, so no strip may outlive it.
class FnLayersStrip : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // The setting is static and shared by all strips; without this reset a test that switches sync
    // off would change the ones after it.
    FnLayers::fnSync = true;  // as at program start
    device = plug("keyboard").front();
    // The device's context, whose status poll the strip follows.
    context = &openContext(device);
  }

  FnLayers* makeStrip() {
    // The first callback records what the page would hear. The last argument joins the layer the
    // strip follows with the call that switches the device, so the context must be open before a
    // strip is made.
    return new FnLayers(
        4, [this](int layer) { changes.push_back(layer); },
        {&context->fnLayer, [this](int layer) { writeFnLayer(device, layer); }});
  }

  void clickTab(FnLayers* strip, int index) {
    QTest::mouseClick(strip->tabBar(), Qt::LeftButton, {}, strip->tabBar()->tabRect(index).center());
  }

  ZuviDevice device;
  DeviceConfiguration* context = nullptr;
  std::vector<int> changes;
};

TEST_F(FnLayersStrip, WithSyncOnFollowsTheDevicesLayer) {
  model(0).switch_fn_layer(2);
  // The device already reports layer 2 before the strip exists, so the test covers picking up a
  // present layer rather than a later change.
  ASSERT_TRUE(processUntil([&] { return device.get_status().fn_layer == 2; }));
  auto* strip = makeStrip();
  show(strip);
  ASSERT_TRUE(processUntil([&] { return !changes.empty(); }));
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_EQ(strip->currentLayer(), 2);
  EXPECT_EQ(strip->tabBar()->current(), 2);
  EXPECT_EQ(strip->syncButton()->toolTip(), Qt::convertFromPlainText(QStringLiteral("Fn Sync Enabled")));
}

TEST_F(FnLayersStrip, ATabChosenWithSyncOnSwitchesTheDeviceAndIsReportedAgainWhenItHas) {
  auto* strip = makeStrip();
  show(strip);
  clickTab(strip, 1);
  EXPECT_EQ(changes, std::vector<int>{1}) << "the page hears the choice at once";
  EXPECT_EQ(strip->currentLayer(), 0) << "the device's answer moves the strip";
  ASSERT_TRUE(processUntil([&] { return changes.size() == 2; }));
  // The same layer is listed twice: once for the click and once for the device's answer, although
  // the number is equal.
  EXPECT_EQ(changes, (std::vector<int>{1, 1}));
  EXPECT_EQ(model(0).fn_layer(), 1);
  EXPECT_EQ(strip->currentLayer(), 1);
}

TEST_F(FnLayersStrip, WithSyncOffTheStripNeitherSwitchesNorFollowsAndLaterStripsStartOff) {
  auto* strip = makeStrip();
  show(strip);
  strip->syncButton()->click();
  EXPECT_FALSE(FnLayers::fnSync);
  EXPECT_EQ(strip->syncButton()->toolTip(), Qt::convertFromPlainText(QStringLiteral("Fn Sync Disabled")));

  clickTab(strip, 3);
  EXPECT_EQ(changes, std::vector<int>{3});
  // With sync off there is no device answer to wait for, so the strip moves at once, unlike after
  // a click with sync on.
  EXPECT_EQ(strip->currentLayer(), 3);
  model(0).switch_fn_layer(2);
  ASSERT_TRUE(processUntil([&] { return device.get_status().fn_layer == 2; }));
  // That nothing happens cannot be awaited as a condition; the extra 300 ms give a wrongly
  // followed layer time to reach the list.
  QTest::qWait(300);
  EXPECT_EQ(changes, std::vector<int>{3});
  EXPECT_EQ(model(0).fn_layer(), 2) << "the strip did not switch the device";

  auto* later = makeStrip();
  EXPECT_EQ(later->syncButton()->toolTip(), Qt::convertFromPlainText(QStringLiteral("Fn Sync Disabled")));
  // Both strips append to the same list. Removing this one before sync returns leaves the count of
  // 2 below to the first strip.
  delete later;
  strip->syncButton()->click();  // on again: follows at once
  ASSERT_TRUE(processUntil([&] { return changes.size() == 2; }));
  EXPECT_EQ(changes.back(), 2);
}

TEST_F(FnLayersStrip, TheWheelMovesANarrowStripSidewaysWithinItsEnds) {
  auto* strip = makeStrip();
  strip->setFixedWidth(180);
  show(strip);
  QScrollBar* bar = strip->scrollArea()->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  // Sends an angle delta without a pixel delta straight to the viewport. The checks below expect
  // one pixel of travel per unit, so -60 moves the bar from 0 to 60.
  const auto wheel = [&](int dy) {
    QWheelEvent event(QPointF(10, 10), strip->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(strip->scrollArea()->viewport(), &event);
  };
  wheel(120);  // up at the start: ignored
  EXPECT_EQ(bar->value(), 0);
  wheel(-60);  // down: moves right
  EXPECT_EQ(bar->value(), 60);
  wheel(-100000);
  EXPECT_EQ(bar->value(), bar->maximum());
  wheel(120);
  // Holds only if the bar's range is at least 120, since a scroll bar's value cannot go below its
  // minimum of 0.
  EXPECT_EQ(bar->value(), bar->maximum() - 120);
}

TEST_F(FnLayersStrip, TheWheelMovesTheStripWhereItCanMoveThatWayAndElseScrollsThePage) {
  struct Case {
    const char* what;
    int stripWidth;  // 0: as wide as the page, its tabs fit
    int notches;     // up when positive
    bool stripMoves;
  };
  const Case cases[] = {
      {"tabs that fit", 0, -1, false},
      {"a narrow strip, rolled down", 180, -1, true},
      {"a narrow strip at its start, rolled up", 180, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The strip between two tall parts of a page that scrolls.
    auto* page = new QScrollArea;
    page->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // Each part is taller than the 500 pixel window, which leaves the page room to scroll both
    // ways once the strip is in view.
    const auto tall = [] {
      auto* part = new QWidget;
      part->setFixedHeight(600);
      return part;
    };
    FnLayers* strip = makeStrip();
    column->addWidget(tall());
    column->addWidget(strip, 0, Qt::AlignLeft);
    column->addWidget(tall());
    page->setWidget(content);
    show(page);
    window()->resize(800, 500);
    if (c.stripWidth) strip->setFixedWidth(c.stripWidth);
    // The layout has to be final before the strip is scrolled into view, or the page would be
    // positioned from outdated sizes.
    settle();
    page->ensureWidgetVisible(strip);
    settle();
    QScrollBar* pageBar = page->verticalScrollBar();
    QScrollBar* stripBar = strip->scrollArea()->horizontalScrollBar();
    ASSERT_EQ(stripBar->maximum() > 0, c.stripWidth != 0);
    const int pageAt = pageBar->value();
    ASSERT_GT(pageAt, 0);
    ASSERT_LT(pageAt, pageBar->maximum());

    QWidget* viewport = strip->scrollArea()->viewport();
    hand_checks::roll(viewport, viewport->rect().center(), c.notches);

    // The strip's bar starts at 0, so any other value means it moved. Together the two checks
    // demand that exactly one of the bars takes the notch.
    EXPECT_EQ(stripBar->value() != 0, c.stripMoves);
    EXPECT_EQ(pageBar->value() != pageAt, !c.stripMoves);
    // Deletes the content and the strip along with it, so each case begins with a fresh page.
    delete page;
  }
}

}  // namespace
