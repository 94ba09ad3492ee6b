/*
 * Leaves a page by clicking, by opening another frame or by closing the window, and afterwards
 * checks where that led. take only starts the way out; the test then answers the page's question,
 * and expectTakenOrKept checks the outcome. Both menus lead to the key page, so only a start from
 * another page shows a change.
 */
#include "pages/ways_out.hpp"

#include <QTest>
#include <QWidget>

#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/drawer.hpp"
#include "pages/configuration_frame/frame_bar.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "pages/page_harness.hpp"
#include "widgets/common/icon_button.hpp"

namespace ways_out {

using page_test::processUntil;
using page_test::settle;

// GoogleTest finds this overload to print the parameter. The value is the index, so the names must
// keep the order of WayOut.
void PrintTo(WayOut way, std::ostream* out) {
  constexpr const char* kNames[] = {"BySideMenu", "ByDrawer", "ByBackArrow", "ByAnotherDevice", "ByClosingTheWindow"};
  *out << kNames[int(way)];
}

void take(WayOut way, ConfigurationFrame* frame, QWidget* window, const zuvi::api::zuvi_device::ZuviDevice& other) {
  switch (way) {
    case WayOut::sideMenu:
      QTest::mouseClick(frame->sideMenu()->entry(ConfigPage::keyConfig), Qt::LeftButton);
      break;
    case WayOut::drawer:
      // The window is made narrow before the drawer opens, and events settle after each step so
      // that the entry is in place when clicked.
      window->resize(700, 800);
      settle();
      frame->drawer()->open();
      settle();
      QTest::mouseClick(frame->drawerMenu()->entry(ConfigPage::keyConfig), Qt::LeftButton);
      break;
    case WayOut::backArrow: QTest::mouseClick(frame->bar()->backButton(), Qt::LeftButton); break;
    // As the other device's card does.
    case WayOut::anotherDevice: ConfigurationFrame::open(other); break;
    // close() returns false when the close event is refused, as it must be until the question is
    // answered.
    case WayOut::closingTheWindow: EXPECT_FALSE(window->close()) << "closed before the answer"; break;
  }
}

void expectTakenOrKept(WayOut way, bool dropped, ConfigurationFrame* frame, QWidget* page, ConfigPage shown,
                       QWidget* window, const zuvi::api::zuvi_device::ZuviDevice& other) {
  if (!dropped) {
    // Pointers are compared, so a rebuilt frame or page would fail too.
    EXPECT_EQ(ConfigurationFrame::current(), frame);
    EXPECT_EQ(frame->pageElement(), page);
    EXPECT_EQ(frame->sideMenu()->selectedPage(), shown);
    EXPECT_EQ(frame->drawerMenu()->selectedPage(), shown);
    EXPECT_TRUE(window->isVisible());
    return;
  }
  switch (way) {
    case WayOut::sideMenu:
    case WayOut::drawer: EXPECT_EQ(frame->currentPage(), ConfigPage::keyConfig); break;
    case WayOut::backArrow: EXPECT_TRUE(processUntil([&] { return ConfigurationFrame::current() == nullptr; })); break;
    case WayOut::anotherDevice:
      // There may be no current frame for a moment, so it is tested before its device is read.
      EXPECT_TRUE(processUntil([&] {
        return ConfigurationFrame::current() && ConfigurationFrame::current()->device() == other;
      }));
      break;
    case WayOut::closingTheWindow: EXPECT_FALSE(window->isVisible()); break;
  }
}

}  // namespace ways_out
