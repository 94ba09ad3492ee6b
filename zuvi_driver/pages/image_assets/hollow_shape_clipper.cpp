/*
 * Cuts the target, turned against the picture, out of the picture's area and returns what remains.
 */
#include "pages/image_assets/hollow_shape_clipper.hpp"

#include <QPolygonF>
#include <QTransform>

QPainterPath HollowShapeClipper::getClip(QSizeF size) const {
  QTransform unturn;
  // Applied last to first: centre to origin, turn, back.
  unturn.translate(center_.x(), center_.y());
  unturn.rotateRadians(-angle_);
  unturn.translate(-center_.x(), -center_.y());
  QPainterPath area;
  area.addRect(QRectF(QPointF(0, 0), size));
  QPainterPath hollow;
  hollow.addPolygon(unturn.map(QPolygonF(hollowRect_)));
  hollow.closeSubpath();
  return area.subtracted(hollow);
}
