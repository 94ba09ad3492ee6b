/*
 * Checks and computes the frame placements of the picture editor from plain rectangles and angles,
 * keeping no state. Drag proposals pass through the accept functions, which answer with a usable
 * rectangle or nothing, so a caller can keep its old frame on refusal. The private predicates hold
 * the limits those functions share. Angles are in radians and lengths in canvas units.
 */
#include "pages/image_assets/canvas_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace canvas_geometry {

namespace {

constexpr double kSnapStep = std::numbers::pi / 8;

// Frames that only touch along an edge have a common area of zero width or height and do not count
// as overlapping.
bool overlaps(const QRectF& a, const QRectF& b) {
  const QRectF common = a.intersected(b);
  return common.width() > 0 && common.height() > 0;
}

bool insideCanvas(const QRectF& r) {
  return r.left() >= 0 && r.top() >= 0 && r.right() <= kCanvasSide && r.bottom() <= kCanvasSide;
}

bool bigEnough(const QRectF& r) { return r.width() >= kMinFrame && r.height() >= kMinFrame; }

}  // namespace

QRectF screenRect(QSizeF lcd) {
  return {kCanvasSide / 2 - lcd.width() / 2, kCanvasSide / 2 - lcd.height() / 2, lcd.width(), lcd.height()};
}

std::optional<QRectF> acceptTarget(const QRectF& proposed, const QRectF& screen, const QRectF& picture) {
  QRectF r = proposed;
  if (!insideCanvas(r) || !bigEnough(r) || !overlaps(r, picture) || r.width() > screen.width() ||
      r.height() > screen.height())
    return std::nullopt;
  // Shifted back inside, side by side; a shift that pushes the other side
  // out means it does not fit.
  if (r.left() < screen.left()) {
    r.moveLeft(screen.left());
    if (r.right() > screen.right()) return std::nullopt;
  }
  if (r.top() < screen.top()) {
    r.moveTop(screen.top());
    if (r.bottom() > screen.bottom()) return std::nullopt;
  }
  if (r.right() > screen.right()) {
    r.moveRight(screen.right());
    if (r.left() < screen.left()) return std::nullopt;
  }
  if (r.bottom() > screen.bottom()) {
    r.moveBottom(screen.bottom());
    if (r.top() < screen.top()) return std::nullopt;
  }
  return r;
}

std::optional<QRectF> acceptPicture(const QRectF& proposed, const QRectF& target) {
  if (!insideCanvas(proposed) || !bigEnough(proposed) || !overlaps(proposed, target)) return std::nullopt;
  return proposed;
}

// The margin makes both sides at least as long as the diagonal: a 30 x 40 frame has diagonal 50,
// grows by 10 on each side and is tested as 50 x 60.
bool pictureMoveAllowed(const QRectF& moved, const QRectF& target) {
  const double diagonal = std::hypot(moved.width(), moved.height());
  const double grow = (diagonal - std::min(moved.width(), moved.height())) / 2;
  return overlaps(moved.adjusted(-grow, -grow, grow, grow), target);
}

std::optional<QRectF> wheelScaled(const QRectF& picture, double dy) {
  // One notch down (dy = 100) gives 0.9, one up 1.1. From dy = 1000 on the factor is zero or
  // negative, which the size check below refuses.
  const double f = 1 - dy / 1000;
  QRectF scaled(0, 0, picture.width() * f, picture.height() * f);
  scaled.moveCenter(picture.center());
  if (!bigEnough(scaled)) return std::nullopt;
  return scaled;
}

QRectF resizedTarget(const QRectF& target, QSize size, const QRectF& screen) {
  // Keeps the fraction a drag left: a target 100.7 wide stays untouched when 100 is asked for.
  if (targetSize(target) == size) return target;
  QRectF r(0, 0, size.width(), size.height());
  r.moveCenter(target.center());
  if (r.left() < screen.left()) r.moveLeft(screen.left());
  if (r.top() < screen.top()) r.moveTop(screen.top());
  if (r.right() > screen.right()) r.moveRight(screen.right());
  if (r.bottom() > screen.bottom()) r.moveBottom(screen.bottom());
  return r;
}

QSize targetSize(const QRectF& target) { return {int(target.width()), int(target.height())}; }

double turnBetween(QPointF from, QPointF to) {
  const double lengths = std::hypot(from.x(), from.y()) * std::hypot(to.x(), to.y());
  if (lengths == 0) return 0;
  const double dot = from.x() * to.x() + from.y() * to.y();
  // Rounding can push the quotient just past 1 or -1, where acos gives NaN, hence the clamp.
  const double unsignedAngle = std::acos(std::clamp(dot / lengths, -1.0, 1.0));
  // The cross product supplies the sign acos lacks: from (1, 0) to (0, 1) it is 1, so the turn is
  // +90 degrees.
  const double cross = from.x() * to.y() - from.y() * to.x();
  return cross > 0 ? unsignedAngle : cross < 0 ? -unsignedAngle : 0;
}

double snapAngle(double angle) {
  // floor keeps the remainder from going negative for negative angles too: -30 degrees leaves 15,
  // more than half a step, and snaps up to -22.5.
  const double m = angle - std::floor(angle / kSnapStep) * kSnapStep;
  return m > kSnapStep / 2 ? angle + kSnapStep - m : angle - m;
}

}  // namespace canvas_geometry
