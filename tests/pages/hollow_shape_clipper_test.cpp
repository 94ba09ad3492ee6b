// The dimmed part of a turned picture: worked out in the picture's own
// coordinates, it must be exactly where the picture, turned and placed on
// the canvas, lies outside the target.
#include <gtest/gtest.h>

#include <QPainterPath>
#include <QTransform>
#include <numbers>
#include <vector>

#include "pages/image_assets/hollow_shape_clipper.hpp"

namespace {

constexpr double kPi = std::numbers::pi;

TEST(HollowShapeClipper, DimsThePictureWhereItLiesOutsideTheTargetAtAnyTurn) {
  const QRectF picture(100, 50, 200, 100);  // on the canvas, before it is turned
  const QRectF target(150, 80, 60, 40);
  const QPointF middle(picture.width() / 2, picture.height() / 2);
  for (double angle : {0.0, kPi / 6, -kPi / 3, kPi / 2, kPi}) {
    const QPainterPath clip =
        HollowShapeClipper(target.translated(-picture.topLeft()), angle, middle).getClip(picture.size());
    // A point of the picture's own frame to where it shows on the canvas.
    QTransform onCanvas;
    onCanvas.translate(picture.center().x(), picture.center().y());
    onCanvas.rotateRadians(angle);
    onCanvas.translate(-middle.x(), -middle.y());
    int dimmed = 0, clear = 0;
    for (double x = 0.5; x < picture.width(); x += 3)
      for (double y = 0.5; y < picture.height(); y += 3) {
        const bool outside = !target.contains(onCanvas.map(QPointF(x, y)));
        EXPECT_EQ(clip.contains(QPointF(x, y)), outside) << "angle " << angle << " at " << x << "," << y;
        ++(outside ? dimmed : clear);
      }
    EXPECT_GT(clear, 0) << "the target lies over the picture at angle " << angle;
    EXPECT_GT(dimmed, 0);
    EXPECT_FALSE(clip.contains(QPointF(-1, 10))) << "nothing beside the picture is dimmed";
  }
}

}  // namespace
