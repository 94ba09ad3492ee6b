#include "widgets/keyboard/keyboard_body_painter.hpp"

#include <QPainterPath>
#include <algorithm>

#include "widgets/keyboard/key_painter.hpp"

namespace {

constexpr double kBodyRadius = 4;
// The body's shadow: the scheme's shadow colour at alpha 32, offset (2, 3),
// blur 5, spread 1. Not the on-surface colour: that is light in the dark
// theme, and would cast a pale glow instead of a shadow.
constexpr int kBodyShadowAlpha = 32;
constexpr QPointF kBodyShadowOffset{2, 3};
constexpr double kBodyShadowBlur = 5;
constexpr double kBodyShadowSpread = 1;
static_assert(kBodyShadowReach >= std::max(kBodyShadowOffset.x(), kBodyShadowOffset.y()) + kBodyShadowSpread +
                                      kBodyShadowBlur,
              "the room kept round the body holds its shadow");
constexpr double kMarkRadius = 4;

// The USB trident in a 24 × 24 box, pointing up: a stem with an arrow head,
// a round foot, a branch to the left ending in a dot and one to the right
// ending in a square.
void paintUsbSymbol(QPainter& painter, const QColor& color) {
  painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  QPainterPath lines;
  lines.moveTo(12, 6);
  lines.lineTo(12, 18);
  lines.moveTo(12, 15.5);
  lines.lineTo(7.5, 12);
  lines.lineTo(7.5, 10);
  lines.moveTo(12, 14);
  lines.lineTo(16.5, 10.5);
  lines.lineTo(16.5, 9);
  painter.drawPath(lines);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  QPainterPath head;
  head.moveTo(12, 2.5);
  head.lineTo(14.5, 6.5);
  head.lineTo(9.5, 6.5);
  head.closeSubpath();
  painter.drawPath(head);
  painter.drawEllipse(QPointF(12, 19.3), 2, 2);
  painter.drawEllipse(QPointF(7.5, 9), 1.6, 1.6);
  painter.drawRect(QRectF(15, 6.5, 3, 3));
}

}  // namespace

QColor keyboardBodyColor(const ColorScheme& colors) {
  return colors.secondaryContainer.isValid() ? colors.secondaryContainer : colors.secondary;
}

void paintKeyboardBody(QPainter& painter, const QRectF& body, const ColorScheme& colors) {
  QColor shadow = colors.shadow;
  shadow.setAlpha(kBodyShadowAlpha);
  // The shadow shows only round the body: leave its inside out of the fills.
  painter.save();
  const QRect reach = body.adjusted(-kBodyPaintReach, -kBodyPaintReach, kBodyPaintReach, kBodyPaintReach).toAlignedRect();
  const QRect inside = body.adjusted(kBodyRadius, kBodyRadius, -kBodyRadius, -kBodyRadius).toRect();
  painter.setClipRegion(QRegion(reach).subtracted(QRegion(inside)), Qt::IntersectClip);
  paintSoftShadow(painter, body, kBodyRadius, shadow, kBodyShadowOffset, kBodyShadowBlur, kBodyShadowSpread);
  painter.restore();
  painter.setPen(Qt::NoPen);
  painter.setBrush(keyboardBodyColor(colors));
  painter.drawRoundedRect(body, kBodyRadius, kBodyRadius);
}

void paintUsbPortMark(QPainter& painter, const keyboard_geometry::Placement::PortMark& mark,
                      const ColorScheme& colors) {
  const double half = keyboard_geometry::kPortMargin / 2;
  painter.save();
  painter.translate(mark.center);
  painter.rotate(90.0 * mark.quarterTurns);
  painter.translate(-half, -half);
  painter.setPen(Qt::NoPen);
  painter.setBrush(keyboardBodyColor(colors));
  painter.drawRoundedRect(QRectF(0, 0, 2 * half, 2 * half), kMarkRadius, kMarkRadius);
  paintUsbSymbol(painter, colors.onSecondaryContainer);
  painter.restore();
}
