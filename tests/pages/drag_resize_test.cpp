// The resize frame as tables: which handle the pointer grabs at a zoom, and
// the handle drags with and without the ratio kept.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "pages/image_assets/drag_resize.hpp"

namespace {

using Handle = DragResize::Handle;

void expectNear(const QRectF& actual, const QRectF& expected, const std::string& what) {
  EXPECT_NEAR(actual.left(), expected.left(), 1e-6) << what;
  EXPECT_NEAR(actual.top(), expected.top(), 1e-6) << what;
  EXPECT_NEAR(actual.width(), expected.width(), 1e-6) << what;
  EXPECT_NEAR(actual.height(), expected.height(), 1e-6) << what;
}

TEST(DragResize, TheHandleUnderThePointerIsGrabbedWithinSixPixelsAtAnyZoom) {
  const QRectF frame(100, 100, 40, 20);
  struct Case {
    double scale;
    QPointF at;
    std::optional<Handle> grabbed;
  };
  for (const Case& c : std::vector<Case>{
           {1, {100, 100}, Handle::topLeft},
           {1, {105, 105}, Handle::topLeft},     // the corner wins over the edges it joins
           {1, {145, 96}, Handle::topRight},
           {1, {120, 94}, Handle::top},
           {1, {120, 93.9}, std::nullopt},       // past the reach
           {1, {120, 125}, Handle::bottom},
           {1, {94, 110}, Handle::left},
           {1, {140, 110}, Handle::right},
           {1, {120, 110}, std::nullopt},        // inside, away from every edge
           {1, {150, 110}, std::nullopt},        // beside the right edge, past the reach
           {4, {120, 101.5}, Handle::top},       // 6 pixels are 1.5 units at four times
           {4, {120, 102}, std::nullopt},
           {0.5, {120, 89}, Handle::top},        // and 12 units at half size
           {0.5, {140, 120}, Handle::bottomRight},
       })
    EXPECT_EQ(DragResize(frame, c.scale).handleAt(c.at), c.grabbed) << c.scale << " " << c.at.x() << "," << c.at.y();
}

TEST(DragResize, HandleDragsKeepTheRatioUnlessFree) {
  // A 200 x 100 frame at (0, 0).
  const QRectF frame(0, 0, 200, 100);
  const double grow = std::hypot(200.0, 100.0);  // the diagonal's length
  const auto diagonal = [&](double length) {
    const double theta = std::atan2(100.0, 200.0);
    return QPointF((length - grow) * std::cos(theta), (length - grow) * std::sin(theta));
  };
  struct Case {
    const char* name;
    Handle handle;
    QPointF delta;
    bool free;
    QRectF expected;
  };
  const QPointF outTopLeft = diagonal(std::hypot(200.0 - 20, 100.0 - 10));
  const QPointF outTopRight = diagonal(std::hypot(200.0, 100.0 + 30));
  const std::vector<Case> cases{
      // An edge moves along its axis; the other axis follows about the centre.
      {"top up", Handle::top, {0, -10}, false, QRectF(QPointF(-10, -10), QPointF(210, 100))},
      {"bottom down", Handle::bottom, {0, 10}, false, QRectF(QPointF(-10, 0), QPointF(210, 110))},
      {"left in", Handle::left, {20, 0}, false, QRectF(QPointF(20, 5), QPointF(200, 95))},
      {"right out", Handle::right, {40, 0}, false, QRectF(QPointF(0, -10), QPointF(240, 110))},
      {"top free", Handle::top, {0, -10}, true, QRectF(QPointF(0, -10), QPointF(200, 100))},
      {"right free", Handle::right, {40, 0}, true, QRectF(QPointF(0, 0), QPointF(240, 100))},
      // A corner moves along the diagonal by how much the drag lengthened it.
      {"top-left", Handle::topLeft, {-20, -10}, false,
       QRectF(QPointF(outTopLeft.x(), outTopLeft.y()), QPointF(200, 100))},
      {"top-right straight up", Handle::topRight, {0, -30}, false,
       QRectF(QPointF(0, -outTopRight.y()), QPointF(200 + outTopRight.x(), 100))},
      {"corner free", Handle::bottomRight, {10, 50}, true, QRectF(QPointF(0, 0), QPointF(210, 150))},
      {"bottom-left free", Handle::bottomLeft, {-10, 5}, true, QRectF(QPointF(-10, 0), QPointF(200, 105))},
  };
  for (const Case& c : cases) {
    const QRectF dragged = DragResize(frame, 1).dragged(c.handle, c.delta, c.free);
    expectNear(dragged, c.expected, c.name);
    if (!c.free) {
      EXPECT_NEAR(dragged.width() / dragged.height(), 2.0, 1e-9) << c.name << ": the ratio stays";
    }
  }
  // The top-right corner dragged straight up or straight right grows.
  for (QPointF delta : {QPointF(0, -20), QPointF(20, 0)})
    EXPECT_GT(DragResize(frame, 1).dragged(Handle::topRight, delta, false).width(), 200);
}

}  // namespace
