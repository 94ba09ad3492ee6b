/*
 * Finds the handle under a point, works out the rectangle a drag of it proposes, and draws the
 * frame. The rectangle is never changed here: a drag yields a new one, and the caller builds a new
 * DragResize from whatever it accepts. Sizes given in pixels are divided by the scale, so the
 * reach and the corner squares look the same at any zoom.
 */
#include "pages/image_assets/drag_resize.hpp"

#include <QPainter>
#include <QPen>
#include <array>
#include <cmath>
#include <cstddef>

namespace {

using Handle = DragResize::Handle;

constexpr double kHandleReach = 6;  // pixels around an edge or corner that grab it
constexpr double kCornerSide = 8;   // pixels

std::array<QPointF, 4> cornersOf(const QRectF& r) {
  return {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
}

// Same order as cornersOf, since handleAt uses one index for both.
constexpr std::array<Handle, 4> kCorners{Handle::topLeft, Handle::topRight, Handle::bottomLeft, Handle::bottomRight};

// The part of a corner drag that runs along the frame's diagonal: `grown`
// is the diagonal's new length, `sign` flips y for the rising diagonal.
QPointF alongDiagonal(double w, double h, double grown, double sign) {
  const double theta = std::atan2(h, w);
  const double length = grown - std::hypot(w, h);
  return {length * std::cos(theta), sign * length * std::sin(theta)};
}

}  // namespace

std::optional<Handle> DragResize::handleAt(QPointF point) const {
  // At a scale of 2 the 6 pixels are 3 canvas units.
  const double reach = kHandleReach / scale_;
  const auto corners = cornersOf(rect_);
  for (std::size_t i = 0; i < corners.size(); ++i)
    if (std::abs(point.x() - corners[i].x()) <= reach && std::abs(point.y() - corners[i].y()) <= reach)
      return kCorners[i];
  // Edges answer only along their own length; without this a point far off to the side but level
  // with an edge would grab it.
  const bool withinX = point.x() >= rect_.left() && point.x() <= rect_.right();
  const bool withinY = point.y() >= rect_.top() && point.y() <= rect_.bottom();
  if (withinX && std::abs(point.y() - rect_.top()) <= reach) return Handle::top;
  if (withinX && std::abs(point.y() - rect_.bottom()) <= reach) return Handle::bottom;
  if (withinY && std::abs(point.x() - rect_.left()) <= reach) return Handle::left;
  if (withinY && std::abs(point.x() - rect_.right()) <= reach) return Handle::right;
  return std::nullopt;
}

QRectF DragResize::dragged(Handle handle, QPointF delta, bool free) const {
  const double w = rect_.width();
  const double h = rect_.height();
  // A flat frame has no ratio to keep; 1 avoids the division by zero.
  const double ratio = h != 0 ? w / h : 1;
  double left = rect_.left(), top = rect_.top(), right = rect_.right(), bottom = rect_.bottom();
  double dx = delta.x(), dy = delta.y();
  switch (handle) {
    case Handle::top:
    case Handle::bottom: {
      // Pulling the top of a 40 x 20 frame up by 10 gives -20 here: each side moves out by 10 and
      // the frame becomes 60 x 30.
      const double across = free ? 0 : ratio * dy;
      const double sign = handle == Handle::top ? 1 : -1;
      left += sign * across / 2;
      right -= sign * across / 2;
      (handle == Handle::top ? top : bottom) += dy;
      break;
    }
    case Handle::left:
    case Handle::right: {
      // A frame of zero width has ratio 0 and would divide by zero, so its other axis stays put.
      const double across = free || ratio == 0 ? 0 : dx / ratio;
      const double sign = handle == Handle::left ? 1 : -1;
      top += sign * across / 2;
      bottom -= sign * across / 2;
      (handle == Handle::left ? left : right) += dx;
      break;
    }
    case Handle::topLeft:
    case Handle::bottomRight:
      if (!free) {
        // Measured as if the bottom right corner moved. Pulling the top left corner out therefore
        // shortens this diagonal, and the negative step moves left and top outwards.
        const QPointF along = alongDiagonal(w, h, std::hypot(w + dx, h + dy), 1);
        dx = along.x();
        dy = along.y();
      }
      if (handle == Handle::topLeft) {
        left += dx;
        top += dy;
      } else {
        right += dx;
        bottom += dy;
      }
      break;
    case Handle::topRight:
    case Handle::bottomLeft:
      if (!free) {
        // On this diagonal y runs against x, so dy is subtracted here and the result's y is
        // flipped back by the sign.
        const QPointF along = alongDiagonal(w, h, std::hypot(w + dx, h - dy), -1);
        dx = along.x();
        dy = along.y();
      }
      if (handle == Handle::topRight) {
        right += dx;
        top += dy;
      } else {
        left += dx;
        bottom += dy;
      }
      break;
  }
  // Not normalised: an edge dragged past its opposite gives a negative width or height, which the
  // owner's minimum size check refuses.
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void DragResize::paint(QPainter& painter, const QColor& edge, const QColor& corner) const {
  QPen pen(edge, 2);
  pen.setCosmetic(true);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect_);
  if (!corner.isValid()) return;
  const double side = kCornerSide / scale_;
  painter.setPen(Qt::NoPen);
  painter.setBrush(corner);
  for (QPointF at : cornersOf(rect_)) painter.drawRect(QRectF(at.x() - side / 2, at.y() - side / 2, side, side));
}

// Opposite handles share a shape. It follows the unturned frame, as the turn is not known here.
Qt::CursorShape DragResize::cursorOf(Handle handle) {
  switch (handle) {
    case Handle::top:
    case Handle::bottom: return Qt::SizeVerCursor;
    case Handle::left:
    case Handle::right: return Qt::SizeHorCursor;
    case Handle::topLeft:
    case Handle::bottomRight: return Qt::SizeFDiagCursor;
    case Handle::topRight:
    case Handle::bottomLeft: return Qt::SizeBDiagCursor;
  }
  return Qt::ArrowCursor;
}
