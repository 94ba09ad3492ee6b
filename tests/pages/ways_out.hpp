#pragma once
// Every way out of a page shown in a device's frame, for the tests of pages
// that ask before they let an edit go: the side menu and the drawer's menu
// (to the key page), Back, another device's frame opened as its card opens
// it, and the window closed.
#include <gtest/gtest.h>

#include <ostream>

#include "logic/pages/config_page.hpp"
#include "zuvi/api/zuvi_device/device.hpp"

class ConfigurationFrame;
class QWidget;

namespace ways_out {

enum class WayOut { sideMenu, drawer, backArrow, anotherDevice, closingTheWindow };
void PrintTo(WayOut way, std::ostream* out);

inline auto everyWayOut() {
  return ::testing::Values(WayOut::sideMenu, WayOut::drawer, WayOut::backArrow, WayOut::anotherDevice,
                           WayOut::closingTheWindow);
}

// Takes `way` out of the page `frame` shows in `window`; `other` is the
// device whose frame opens instead.
void take(WayOut way, ConfigurationFrame* frame, QWidget* window, const zuvi::api::zuvi_device::ZuviDevice& other);

// Once the page asked: kept, the frame still shows `page` (`shown` in its
// menus) in the open window; dropped, the way out went on.
void expectTakenOrKept(WayOut way, bool dropped, ConfigurationFrame* frame, QWidget* page, ConfigPage shown,
                       QWidget* window, const zuvi::api::zuvi_device::ZuviDevice& other);

}  // namespace ways_out
