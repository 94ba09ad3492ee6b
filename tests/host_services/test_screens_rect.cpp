// Screen geometry: the fold of the screens, and the real queries against a
// private X server with two RandR monitors and a minimal Wayland server.
// gtest comes before Xlib, whose macros (None, Bool) it would trip over.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <wayland-client-protocol.h>

#include <chrono>
#include <cstdlib>

#include "api/utility/screens/screen_fold.hpp"
#include "host_services/fake_wayland_compositor.hpp"
#include "host_services/xvfb_server.hpp"
#include "zuvi/api/utility/screens.hpp"

using namespace zuvi::api::utility;

namespace {

constexpr auto kAnswerLimit = std::chrono::seconds(10);

zuvi::Result<ScreensRect> query() {
  auto answer = get_screens_rect().wait_for(kAnswerLimit);
  if (!answer) return zuvi::err(std::string("get_screens_rect did not answer"));
  return *answer;
}

}  // namespace

TEST(ScreenFold, FoldsEveryScreenFromTheOrigin) {
  struct Case {
    const char* name;
    std::vector<ScreenGeometry> screens;
    ScreensRect expected;
  };
  const Case cases[] = {
      {"two screens, one above the origin",
       {{0, 0, 1920, 1080}, {1920, -200, 1280, 1024}},
       {0, 3200, -200, 1080}},
      {"one screen away from the origin", {{100, 50, 800, 600}}, {0, 900, 0, 650}},
      {"no screen", {}, {0, 0, 0, 0}},
      {"a screen left of the origin", {{-1280, 0, 1280, 1024}, {0, 0, 1920, 1080}},
       {-1280, 1920, 0, 1080}},
  };
  for (const auto& c : cases) EXPECT_EQ(fold_screens(c.screens), c.expected) << c.name;
}

TEST(ScreensRect, ReadsTheRandrMonitorsOfAnXServer) {
  std::string why_not;
  auto server = XvfbServer::start(why_not, "3200x1280x24");
  if (!server) GTEST_SKIP() << why_not;

  // Two monitors: one takes the server's only output, so RandR lists no
  // monitor of its own for it. They live as long as this connection.
  Display* dpy = XOpenDisplay(nullptr);
  ASSERT_NE(dpy, nullptr);
  Window root = DefaultRootWindow(dpy);
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(dpy, root);
  ASSERT_GE(resources->noutput, 1);
  struct Monitor {
    const char* name;
    int x, y, width, height;
    bool takes_output;
  };
  for (Monitor m : {Monitor{"Left", 0, 0, 1920, 1080, true},
                    Monitor{"Right", 1920, 100, 1280, 1024, false}}) {
    XRRMonitorInfo* info = XRRAllocateMonitor(dpy, m.takes_output ? 1 : 0);
    info->name = XInternAtom(dpy, m.name, False);
    info->x = m.x;
    info->y = m.y;
    info->width = m.width;
    info->height = m.height;
    info->mwidth = m.width / 4;
    info->mheight = m.height / 4;
    if (m.takes_output) info->outputs[0] = resources->outputs[0];
    XRRSetMonitor(dpy, root, info);
    XRRFreeMonitors(info);
  }
  XRRFreeScreenResources(resources);
  XSync(dpy, False);

  auto rect = query();
  ASSERT_TRUE(rect.ok()) << rect.error();
  EXPECT_EQ(*rect, (ScreensRect{0, 3200, 0, 1124}));
  XCloseDisplay(dpy);
}

TEST(ScreensRect, ReadsTheOutputsOfAWaylandCompositor) {
  unsetenv("DISPLAY");
  FakeWaylandCompositor compositor({
      {0, 0, 1920, 1080, 1, WL_OUTPUT_TRANSFORM_NORMAL},
      // A 4K screen at scale 2 turned a quarter, left of and above the first.
      {-1080, -500, 3840, 2160, 2, WL_OUTPUT_TRANSFORM_90},
  });
  if (!compositor.running()) GTEST_SKIP() << "no Wayland socket could be made";

  auto rect = query();
  ASSERT_TRUE(rect.ok()) << rect.error();
  EXPECT_EQ(*rect, (ScreensRect{-1080, 1920, -500, 1420}));
}

TEST(ScreensRect, FailsWithAMessageWithoutAnyDisplay) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  auto rect = query();
  ASSERT_FALSE(rect.ok());
  EXPECT_EQ(rect.error(), "No X display: DISPLAY is not set");
}
