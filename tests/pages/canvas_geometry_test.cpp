// The canvas geometry of the picture editor as tables: the target's and the
// picture's rules, the size fields' target, wheel scaling, turning and
// snapping.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "pages/image_assets/canvas_geometry.hpp"

namespace {

constexpr double kPi = std::numbers::pi;

// The LCD of the screen pad, centred in the canvas: 32648 .. 32888 by
// 32700.5 .. 32835.5.
const QRectF kScreen = canvas_geometry::screenRect(QSizeF(240, 135));

// The four EXPECT checks are non-fatal, so one bad rectangle reports each wrong side, and `what`
// carries the table row's name into the message. The 1e-6 tolerance absorbs rounding at
// coordinates near 32768.
void expectNear(const QRectF& actual, const QRectF& expected, const std::string& what) {
  EXPECT_NEAR(actual.left(), expected.left(), 1e-6) << what;
  EXPECT_NEAR(actual.top(), expected.top(), 1e-6) << what;
  EXPECT_NEAR(actual.width(), expected.width(), 1e-6) << what;
  EXPECT_NEAR(actual.height(), expected.height(), 1e-6) << what;
}

// 32768 is the centre on both axes. The odd height of 135 halves to 67.5, so the LCD's top and
// bottom lie on half units.
TEST(CanvasGeometry, TheLcdAreaIsCentredInTheCanvas) {
  EXPECT_EQ(kScreen, QRectF(32768 - 120, 32768 - 67.5, 240, 135));
}

// The picture covers exactly the LCD here, so overlap has to be judged before any shifting: the
// "off the picture" row, if pushed back inside first, would land on the picture and be accepted.
TEST(CanvasGeometry, TheTargetStaysInsideTheLcdAndOverThePicture) {
  const QRectF picture = kScreen;
  struct Case {
    const char* name;
    QRectF proposed;
    std::optional<QRectF> expected;
  };
  // Moved 30 left, this starts 20 outside the LCD and comes back to the LCD's edge, not to its old
  // place. Moved 100 down, it spans 110 to 160 below the LCD's top, 25 too far, and so returns to
  // 85.
  const QRectF inside(kScreen.left() + 10, kScreen.top() + 10, 100, 50);
  const std::vector<Case> cases{
      {"inside", inside, inside},
      {"out on the left: shifted back", inside.translated(-30, 0),
       QRectF(kScreen.left(), inside.top(), 100, 50)},
      {"out below: shifted back", inside.translated(0, 100), QRectF(inside.left(), kScreen.bottom() - 50, 100, 50)},
      {"wider than the LCD", QRectF(kScreen.left(), kScreen.top(), 241, 50), std::nullopt},
      {"taller than the LCD", QRectF(kScreen.left(), kScreen.top(), 50, 136), std::nullopt},
      {"below 2 x 2", QRectF(inside.topLeft(), QSizeF(1.5, 10)), std::nullopt},
      {"off the picture", QRectF(kScreen.right() + 5, kScreen.top(), 10, 10), std::nullopt},
      {"out of the canvas", QRectF(-1, 0, 10, 10), std::nullopt},
  };
  for (const Case& c : cases) {
    const auto accepted = canvas_geometry::acceptTarget(c.proposed, kScreen, picture);
    // Must be the fatal ASSERT: the next line dereferences `c.expected` whenever a target was
    // accepted.
    ASSERT_EQ(accepted.has_value(), c.expected.has_value()) << c.name;
    if (accepted) expectNear(*accepted, *c.expected, c.name);
  }
}

// The handle rule is the stricter one. A picture 2 units right of the target, or only 1 wide, is
// refused there but may still be moved; only the distant one fails both.
TEST(CanvasGeometry, ThePictureKeepsSomeOverlapWithTheTarget) {
  const QRectF target(100, 100, 50, 50);
  struct Case {
    const char* name;
    QRectF picture;
    bool handleAccepts;
    bool moveAllowed;
  };
  for (const Case& c : std::vector<Case>{
           {"over it", QRectF(90, 90, 40, 40), true, true},
           {"beside it, within a turn's reach", QRectF(152, 100, 40, 10), false, true},
           {"far away", QRectF(300, 300, 40, 40), false, false},
           {"below 2 x 2", QRectF(110, 110, 1, 40), false, true},
       }) {
    EXPECT_EQ(canvas_geometry::acceptPicture(c.picture, target).has_value(), c.handleAccepts) << c.name;
    EXPECT_EQ(canvas_geometry::pictureMoveAllowed(c.picture, target), c.moveAllowed) << c.name;
  }
}

TEST(CanvasGeometry, TheWheelScalesThePictureAboutItsCentre) {
  const QRectF picture(0, 0, 100, 50);
  struct Case {
    double dy;
    std::optional<QSizeF> size;
  };
  // The rows fit a factor of 1 - dy / 1000: 100 gives 0.9, -100 gives 1.1. At 990 the picture
  // would shrink to 1 x 0.5 and at 1000 to nothing, and both are refused.
  for (const Case& c : std::vector<Case>{{100, QSizeF(90, 45)}, {-100, QSizeF(110, 55)}, {990, std::nullopt},
                                         {1000, std::nullopt}, {0, QSizeF(100, 50)}}) {
    const auto scaled = canvas_geometry::wheelScaled(picture, c.dy);
    ASSERT_EQ(scaled.has_value(), c.size.has_value()) << c.dy;
    if (!scaled) continue;
    EXPECT_NEAR(scaled->width(), c.size->width(), 1e-9) << c.dy;
    EXPECT_NEAR(scaled->height(), c.size->height(), 1e-9) << c.dy;
    EXPECT_EQ(scaled->center(), picture.center()) << c.dy;
  }
}

TEST(CanvasGeometry, TheSizeFieldsResizeTheTargetInsideTheLcd) {
  struct Case {
    const char* name;
    QRectF target;
    QSize size;
    QRectF expected;
  };
  // Growing this 20 x 20 target to 60 x 40 about its centre would start 20 left of and 10 above
  // the LCD, so the result is pushed back to the corner with its full size.
  const QRectF corner(kScreen.left(), kScreen.top(), 20, 20);
  for (const Case& c : std::vector<Case>{
           {"same size: unchanged", kScreen, QSize(240, 135), kScreen},
           {"smaller about the centre", kScreen, QSize(100, 35),
            QRectF(kScreen.center().x() - 50, kScreen.center().y() - 17.5, 100, 35)},
           {"1 x 1 is taken", kScreen, QSize(1, 1), QRectF(kScreen.center() - QPointF(0.5, 0.5), QSizeF(1, 1))},
           {"growing in a corner shifts it in", corner, QSize(60, 40), QRectF(kScreen.topLeft(), QSizeF(60, 40))},
       }) {
    // The result is a plain rectangle, not an optional: 1 x 1 is taken here, although
    // `acceptTarget` refuses a side below 2.
    expectNear(canvas_geometry::resizedTarget(c.target, c.size, kScreen), c.expected, c.name);
  }
  // Fractions are cut off, not rounded: 99.9 reads as 99.
  EXPECT_EQ(canvas_geometry::targetSize(QRectF(0, 0, 99.9, 20.2)), QSize(99, 20));
}

TEST(CanvasGeometry, TurnsAreSignedAndSnapToEighthsOfHalfATurn) {
  struct Turn {
    QPointF from, to;
    double angle;
  };
  // Only direction counts, so (1, 0) to (2, 0) is no turn, and a zero vector, which has no
  // direction, also gives 0.
  for (const Turn& t : std::vector<Turn>{{{1, 0}, {0, 1}, kPi / 2},     // clockwise on screen
                                         {{0, 1}, {1, 0}, -kPi / 2},
                                         {{1, 0}, {2, 0}, 0},
                                         {{0, 0}, {1, 0}, 0}})
    EXPECT_NEAR(canvas_geometry::turnBetween(t.from, t.to), t.angle, 1e-9);

  // About 0.393 radians, so the switch to the next step comes just above 0.196: 0.1 falls to 0 and
  // 0.3 rises to a full step. Negative angles mirror this.
  const double step = kPi / 8;
  struct Snap {
    double angle, snapped;
  };
  for (const Snap& s : std::vector<Snap>{{0.1, 0},
                                         {0.3, step},
                                         {step / 2, 0},  // half way rounds down
                                         {step * 3 + 0.01, step * 3},
                                         {-0.1, 0},
                                         {-0.3, -step}})
    EXPECT_NEAR(canvas_geometry::snapAngle(s.angle), s.snapped, 1e-9) << s.angle;
}

}  // namespace
