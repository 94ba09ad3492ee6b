/*
 * Draws the device card icons from lines and simple shapes. cardIcon hands paintedIcon a callback,
 * which picks the shape through drawCardIcon. The shapes share one coordinate grid centred on x =
 * 12, and each sets its own pen and brush, so none depends on what the painter held before.
 */
#include "widgets/welcome/card_icons.hpp"

#include "widgets/common/icons.hpp"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {


QPen stroke(const QColor& color, double width = 1.8) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void keyboard(QPainter& p, const QColor& color) {
  p.setPen(stroke(color));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(2.5, 6, 19, 12), 2, 2);
  // Without a pen the keys keep their size. The 1.8 outline would widen each key from 1.8 to 3.6,
  // more than the step of 3, and they would run together.
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  // The last key starts at x = 5 + 4 * 3 = 17 and ends at 18.8, inside the frame's right edge at
  // 21.5.
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 5; ++col) p.drawRect(QRectF(5 + col * 3, 8.5 + row * 3, 1.8, 1.8));
  p.drawRect(QRectF(8, 14.5, 8, 1.6));
}

void remote(QPainter& p, const QColor& color) {
  p.setPen(stroke(color));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(7.5, 2.5, 9, 19), 2.5, 2.5);
  p.drawEllipse(QPointF(12, 8), 2.2, 2.2);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  // The columns lie at 10.3 and 13.7, evenly about the centre line at 12.
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 2; ++col) p.drawEllipse(QPointF(10.3 + col * 3.4, 13.5 + row * 3.4), 1, 1);
}

void warning(QPainter& p, const QColor& color) {
  p.setPen(stroke(color));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(QPolygonF{{12, 3}, {22, 20.5}, {2, 20.5}});
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawRoundedRect(QRectF(11.1, 9, 1.8, 6.5), 0.9, 0.9);
  p.drawEllipse(QPointF(12, 17.7), 1.1, 1.1);
}

void upload(QPainter& p, const QColor& color) {
  p.setPen(stroke(color, 2));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(12, 16), QPointF(12, 4));
  p.drawPolyline(QPolygonF{{7, 9}, {12, 4}, {17, 9}});
  p.drawPolyline(QPolygonF{{4, 15}, {4, 20}, {20, 20}, {20, 15}});
}

void drawCardIcon(QPainter& painter, CardIcon icon, const QColor& color) {
  // There is no default: a new enumerator draws nothing until it gets a case here.
  switch (icon) {
    case CardIcon::keyboard: keyboard(painter, color); break;
    case CardIcon::remote: remote(painter, color); break;
    case CardIcon::warning: warning(painter, color); break;
    case CardIcon::upload: upload(painter, color); break;
  }
}

}  // namespace

QIcon cardIcon(CardIcon icon, const QColor& color) {
  return paintedIcon([icon](QPainter& painter, const QColor& c) { drawCardIcon(painter, icon, c); }, color);
}
