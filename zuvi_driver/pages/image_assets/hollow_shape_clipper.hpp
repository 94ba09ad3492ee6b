#pragma once
// The mask of the picture editor's canvas: the part of the turned picture
// that lies outside the target, which the canvas dims. It is computed in the
// picture's own coordinates (its unturned frame, top-left at the origin),
// where the target appears turned the other way about the picture's centre.
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class HollowShapeClipper {
 public:
  // `hollowRect`: the target moved by the picture's top-left corner;
  // `angle`: the picture's turn (radians, clockwise on screen) about
  // `center`, the middle of the picture's size.
  HollowShapeClipper(const QRectF& hollowRect, double angle, QPointF center)
      : hollowRect_(hollowRect), angle_(angle), center_(center) {}

  // The picture of `size` less the hollow, turned by -angle about the centre.
  QPainterPath getClip(QSizeF size) const;

 private:
  QRectF hollowRect_;
  double angle_;
  QPointF center_;
};
