#include "widgets/keyboard/fn_sync_icon.hpp"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "widgets/common/icons.hpp"

namespace {

// Two arrows round a circle; struck through while the layers are not synced.
void drawSync(QPainter& p, bool on, const QColor& color) {
  const QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const QRectF circle(5, 5, 14, 14);
  p.drawArc(circle, 20 * 16, 140 * 16);
  p.drawArc(circle, 200 * 16, 140 * 16);
  // Arrow heads at the arcs' ends, pointing on round the circle.
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  const auto head = [&](double degrees, double turn) {
    const double a = degrees * M_PI / 180;
    const QPointF tip(12 + 7 * std::cos(a), 12 - 7 * std::sin(a));
    const QPointF along(-std::sin(a) * turn, -std::cos(a) * turn);
    const QPointF across(std::cos(a), -std::sin(a));
    QPainterPath path;
    path.moveTo(tip + along * 4);
    path.lineTo(tip + across * 3.2);
    path.lineTo(tip - across * 3.2);
    path.closeSubpath();
    p.drawPath(path);
  };
  head(160, 1);
  head(340, 1);
  if (!on) {
    p.setPen(pen);
    p.drawLine(QPointF(4, 4), QPointF(20, 20));
  }
}

}  // namespace

QIcon fnSyncIcon(bool on, const QColor& color) {
  return paintedIcon([on](QPainter& painter, const QColor& c) { drawSync(painter, on, c); }, color);
}
