/*
 * Draws icons as vector shapes at the moment they are needed. A QIcon made here owns an engine
 * holding a drawing function and a colour; when Qt asks for the icon, the engine moves and scales
 * the painter so that the function can work in 24 by 24 grid units, whatever the target size. The
 * named icons all go through one switch, which picks the shapes and shares a few helpers for arcs,
 * batteries, badges and gears.
 */
#include "widgets/common/icons.hpp"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace {

constexpr double kGrid = 24;  // the icons are drawn on a 24 by 24 grid

// The width is in grid units and scales with the painter: on a 48-pixel icon the default 2 becomes
// 4 pixels. Round caps reach half the width past each end of a line.
QPen stroke(const QColor& color, double width = 2) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// An arc around (cx, cy) from `start` degrees over `sweep` degrees (negative:
// clockwise), with an arrowhead at its end.
void arcWithArrow(QPainter& p, const QColor& color, QPointF centre, double radius, double start, double sweep) {
  QPainterPath arc;
  const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  // Starts the path on the arc itself; without this, arcTo would first draw a line from the path's
  // origin.
  arc.arcMoveTo(box, start);
  arc.arcTo(box, start, sweep);
  p.setPen(stroke(color));
  p.setBrush(Qt::NoBrush);
  p.drawPath(arc);
  // Qt counts arc angles counter-clockwise from three o'clock, while y grows downwards. The end
  // angle goes to radians here for the arrow's direction.
  const double end = (start + sweep) * std::numbers::pi / 180;
  const QPointF tip = arc.currentPosition();
  // The direction of travel at the end of the arc, in screen coordinates.
  const double sign = sweep < 0 ? 1 : -1;
  // A sweep from 200 by -235 ends at -35 degrees, where sine is about -0.57 and cosine 0.82. The
  // direction is then (-0.57, 0.82), down and to the left, as clockwise travel is at the lower
  // right.
  const QPointF along(sign * std::sin(end), sign * std::cos(end));
  const QPointF across(-along.y(), along.x());
  // The point lies 3.5 units beyond the arc's end and the base is 6 units wide across it, so the
  // head extends the arc instead of covering its last stretch.
  QPolygonF head{tip + along * 3.5, tip + across * 3, tip - across * 3};
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(head);
}

// `fill` is a share from 0 to 1 of the inner bar's height. With `alert` set it is ignored, and an
// exclamation mark takes the bar's place.
void battery(QPainter& p, const QColor& color, double fill, bool alert) {
  p.setPen(stroke(color, 1.8));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(7, 4.5, 10, 17), 1.5, 1.5);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawRect(QRectF(10, 2.5, 4, 2));
  if (alert) {
    p.drawRect(QRectF(11.1, 7.5, 1.8, 7.5));
    p.drawEllipse(QPointF(12, 18), 1.1, 1.1);
    return;
  }
  // The bar's bottom stays at 19.9 and its top moves. A fill of 0.25 gives a height of 3.4 and a
  // top at 16.5; a full one starts at 6.3, leaving a gap inside the outline.
  const double height = 13.6 * fill;
  p.drawRect(QRectF(9, 6.3 + 13.6 - height, 6, height));
}

// A badge with `points` points around (12, 12), filled.
QPainterPath starBadge(int points, double outer, double inner) {
  QPainterPath badge;
  for (int i = 0; i < points * 2; ++i) {
    // Outer and inner corners alternate at equal steps, and the -90 puts the first outer one at
    // the top. Twelve points give 24 corners, 15 degrees apart.
    const double angle = (i * 180.0 / points - 90) * std::numbers::pi / 180;
    const double radius = i % 2 ? inner : outer;
    const QPointF point(12 + radius * std::cos(angle), 12 + radius * std::sin(angle));
    if (i == 0)
      badge.moveTo(point);
    else
      badge.lineTo(point);
  }
  badge.closeSubpath();
  return badge;
}

void keyboard(QPainter& p, const QColor& color) {
  p.setPen(stroke(color, 1.8));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(2.5, 5.5, 19, 13), 2, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  // Five keys 2 units wide with gaps of 1 run from x = 5 to 19, centred on the grid.
  for (int row = 0; row < 2; ++row)
    for (int key = 0; key < 5; ++key) p.drawRect(QRectF(5 + key * 3, 8.2 + row * 3, 2, 2));
  p.drawRect(QRectF(8, 14.3, 8, 1.8));
}

void gear(QPainter& p, const QColor& color) {
  QPainterPath outline;
  constexpr int kTeeth = 8;
  // Integer division makes i / 4 the tooth's number and i % 4 the corner within it. The tooth
  // centred on 45 degrees has corners at 30, 36, 54 and 60: base, tip, tip, base. The next tooth's
  // base starts at 75, so a straight edge of 15 degrees closes the valley between them.
  for (int i = 0; i < kTeeth * 4; ++i) {
    // Per tooth: two points on the outer and two on the inner circle.
    const double angle = (i / 4 * 360.0 / kTeeth + (i % 4 < 2 ? -1 : 1) * (i % 4 == 0 || i % 4 == 3 ? 15 : 9)) *
                         std::numbers::pi / 180;
    const double radius = (i % 4 == 1 || i % 4 == 2) ? 10 : 7.6;
    const QPointF point(12 + radius * std::cos(angle), 12 + radius * std::sin(angle));
    if (i == 0)
      outline.moveTo(point);
    else
      outline.lineTo(point);
  }
  outline.closeSubpath();
  QPainterPath hole;
  hole.addEllipse(QPointF(12, 12), 3.2, 3.2);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  // Subtracting the hole leaves it transparent, so the gear suits any background.
  p.drawPath(outline.subtracted(hole));
}

// Works in grid units and expects a painter already scaled to them. The switch has no default: an
// enumerator added without a case of its own would draw nothing.
void draw(QPainter& p, AppIcon icon, const QColor& color) {
  switch (icon) {
    case AppIcon::info:
      p.setPen(stroke(color));
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(QPointF(12, 7.8), 1.3, 1.3);
      break;
    case AppIcon::flip: {
      QPen dashed = stroke(color, 1.6);
      // Dash lengths count in pen widths: at 1.6 they are 2.4 units on and 3.2 off. The round caps
      // then take 0.8 from each end of a gap.
      dashed.setDashPattern({1.5, 2});
      p.setPen(dashed);
      p.drawLine(QPointF(12, 3), QPointF(12, 21));
      p.setPen(stroke(color, 1.6));
      p.setBrush(color);
      // The filled triangle and the outlined one below mirror each other about x = 12: their
      // matching x values add up to 24.
      p.drawPolygon(QPolygonF{{9.5, 6}, {9.5, 18}, {3.5, 18}});
      p.setBrush(Qt::NoBrush);
      p.drawPolygon(QPolygonF{{14.5, 6}, {14.5, 18}, {20.5, 18}});
      break;
    }
    case AppIcon::rotate90Clockwise:
      arcWithArrow(p, color, QPointF(12, 13), 7, 200, -235);
      break;
    case AppIcon::batteryAlert:
      battery(p, color, 0, true);
      break;
    case AppIcon::battery1Bar:
      battery(p, color, 0.25, false);
      break;
    case AppIcon::battery2Bars:
      battery(p, color, 0.5, false);
      break;
    case AppIcon::battery3Bars:
      battery(p, color, 0.75, false);
      break;
    case AppIcon::batteryFull:
      battery(p, color, 1, false);
      break;
    case AppIcon::lightMode:
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
      p.setPen(stroke(color));
      // Eight rays, 45 degrees apart, start 3 units outside the disc so that their round caps stay
      // clear of it.
      for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        p.drawLine(QPointF(12 + 7.5 * std::cos(a), 12 + 7.5 * std::sin(a)),
                   QPointF(12 + 10 * std::cos(a), 12 + 10 * std::sin(a)));
      }
      break;
    case AppIcon::darkMode: {
      QPainterPath moon;
      moon.addEllipse(QPointF(12, 12), 8.5, 8.5);
      QPainterPath bite;
      bite.addEllipse(QPointF(17, 7.5), 7, 7);
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      // The crescent is cut out as a shape instead of painted over in a background colour, which
      // the icon doesn't know.
      p.drawPath(moon.subtracted(bite));
      break;
    }
    case AppIcon::autoBrightness: {
      p.setPen(stroke(color));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
      QPainterPath half;
      half.moveTo(12, 3.5);
      // Runs clockwise from the top, where moveTo already stands, to the bottom. Closing the path
      // draws the diameter, so the right half gets filled.
      half.arcTo(QRectF(3.5, 3.5, 17, 17), 90, -180);
      half.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawPath(half);
      break;
    }
    case AppIcon::language:
      p.setPen(stroke(color, 1.6));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.drawEllipse(QPointF(12, 12), 4, 9);
      p.drawLine(QPointF(3, 12), QPointF(21, 12));
      // At 4.5 units from the centre the circle is about 7.8 wide to each side. These lines reach
      // 7.5, so they end within the ring's own stroke.
      p.drawLine(QPointF(4.5, 7.5), QPointF(19.5, 7.5));
      p.drawLine(QPointF(4.5, 16.5), QPointF(19.5, 16.5));
      break;
    case AppIcon::settings:
      gear(p, color);
      break;
    case AppIcon::remove:
      p.setPen(stroke(color, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawLine(QPointF(4.5, 6.5), QPointF(19.5, 6.5));
      p.drawPolyline(QPolygonF{{9, 6.5}, {9.5, 4}, {14.5, 4}, {15, 6.5}});
      p.drawPolygon(QPolygonF{{6.5, 6.5}, {7.5, 20.5}, {16.5, 20.5}, {17.5, 6.5}});
      p.drawLine(QPointF(10.3, 10), QPointF(10.3, 17));
      p.drawLine(QPointF(13.7, 10), QPointF(13.7, 17));
      break;
    case AppIcon::arrowBack:
      p.setPen(stroke(color));
      p.drawLine(QPointF(19, 12), QPointF(5, 12));
      p.drawPolyline(QPolygonF{{11, 6}, {5, 12}, {11, 18}});
      break;
    case AppIcon::keyboard:
      keyboard(p, color);
      break;
    case AppIcon::monitor:
      p.setPen(stroke(color, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(3, 4, 18, 12.5), 1.5, 1.5);
      p.drawLine(QPointF(12, 16.5), QPointF(12, 20));
      p.drawLine(QPointF(8, 20), QPointF(16, 20));
      break;
    case AppIcon::gamepad: {
      QPainterPath body;
      // The corner radius is half the height of 11, which makes both ends full half circles.
      body.addRoundedRect(QRectF(2.5, 7, 19, 11), 5.5, 5.5);
      p.setPen(stroke(color, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawPath(body);
      p.drawLine(QPointF(6, 12.5), QPointF(10, 12.5));
      p.drawLine(QPointF(8, 10.5), QPointF(8, 14.5));
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(QPointF(15.5, 11), 1.2, 1.2);
      p.drawEllipse(QPointF(17.5, 14), 1.2, 1.2);
      break;
    }
    case AppIcon::touch:
      p.setPen(stroke(color, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(10, 8), 4.5, 4.5);
      p.drawPolyline(QPolygonF{{10, 8}, {10, 19}});
      p.drawPolyline(QPolygonF{{10, 13}, {13, 12.5}, {16.5, 13.5}, {17.5, 16}, {16.5, 21}});
      break;
    case AppIcon::note:
      p.setPen(stroke(color, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawPolygon(QPolygonF{{5, 3}, {15, 3}, {19, 7}, {19, 21}, {5, 21}});
      p.drawLine(QPointF(8, 10), QPointF(16, 10));
      p.drawLine(QPointF(8, 13.5), QPointF(16, 13.5));
      p.drawLine(QPointF(8, 17), QPointF(13, 17));
      break;
    case AppIcon::password:
      p.setPen(stroke(color, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawLine(QPointF(3, 18.5), QPointF(21, 18.5));
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      // The dots' centres run from 4.5 to 19.5 in steps of 5, evenly about x = 12.
      for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(4.5 + i * 5, 11), 1.8, 1.8);
      break;
    case AppIcon::palette: {
      QPainterPath board;
      board.addEllipse(QPointF(12, 12), 9, 9);
      QPainterPath bite;
      // The bite's far edge lies about 9.4 units from the board's centre, beyond its radius of 9.
      // It therefore opens the rim as a notch; a bite further in would leave a closed hole.
      bite.addEllipse(QPointF(16.5, 16.5), 3, 3);
      p.setPen(stroke(color, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawPath(board.subtracted(bite));
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      for (const QPointF dot : {QPointF(8, 9), QPointF(12, 7), QPointF(16, 9), QPointF(7.5, 13.5)})
        p.drawEllipse(dot, 1.5, 1.5);
      break;
    }
    case AppIcon::image:
      p.setPen(stroke(color, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(3.5, 4.5, 17, 15), 1.5, 1.5);
      p.drawPolyline(QPolygonF{{5.5, 17}, {10, 11.5}, {13, 15}, {15, 13}, {18.5, 17}});
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(QPointF(15.5, 8.5), 1.5, 1.5);
      break;
    case AppIcon::code:
      p.setPen(stroke(color));
      p.drawPolyline(QPolygonF{{8.5, 7}, {3.5, 12}, {8.5, 17}});
      p.drawPolyline(QPolygonF{{15.5, 7}, {20.5, 12}, {15.5, 17}});
      p.drawLine(QPointF(13.5, 5), QPointF(10.5, 19));
      break;
    case AppIcon::backupRestore:
      // Goes clockwise from 160 to -140 degrees, leaving a gap of 60 at the left.
      arcWithArrow(p, color, QPointF(12.5, 12), 8, 160, -300);
      p.setPen(stroke(color, 1.8));
      p.drawPolyline(QPolygonF{{12.5, 8}, {12.5, 12.5}, {15.5, 14.5}});
      break;
    case AppIcon::engineering: {
      // A spanner.
      p.setPen(stroke(color, 3.2));
      // The handle ends inside the head's circle, so the two filled shapes join without a seam.
      p.drawLine(QPointF(5, 19), QPointF(12.5, 11.5));
      QPainterPath head;
      head.addEllipse(QPointF(15, 9), 5.5, 5.5);
      QPainterPath jaw;
      // Reaches past the head's edge, so the cut is an open jaw and not a hole.
      jaw.addEllipse(QPointF(18.2, 5.8), 3.2, 3.2);
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawPath(head.subtracted(jaw));
      break;
    }
    case AppIcon::speed:
      p.setPen(stroke(color, 1.8));
      p.setBrush(Qt::NoBrush);
      {
        QPainterPath dial;
        dial.arcMoveTo(QRectF(3, 4, 18, 18), 200);
        // Sweeps clockwise over the top from 200 to -20 degrees, equally far below the horizontal
        // on both sides. The box's centre is (12, 13), where the needle starts.
        dial.arcTo(QRectF(3, 4, 18, 18), 200, -220);
        p.drawPath(dial);
      }
      p.drawLine(QPointF(12, 13), QPointF(16.5, 8.5));
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(QPointF(12, 13), 1.8, 1.8);
      break;
    case AppIcon::save:
      p.setPen(stroke(color, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawPolygon(QPolygonF{{4, 4}, {17, 4}, {20, 7}, {20, 20}, {4, 20}});
      p.drawRect(QRectF(7.5, 4, 8, 5));
      p.drawEllipse(QPointF(12, 14.5), 2.5, 2.5);
      break;
    case AppIcon::menu:
      p.setPen(stroke(color));
      for (double y : {6.5, 12.0, 17.5}) p.drawLine(QPointF(4, y), QPointF(20, y));
      break;
    case AppIcon::edit:
      p.setPen(stroke(color, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawPolygon(QPolygonF{{4, 20}, {4.8, 16}, {15.5, 5.3}, {18.7, 8.5}, {8, 19.2}});
      p.drawLine(QPointF(13.3, 7.5), QPointF(16.5, 10.7));
      break;
    case AppIcon::newReleases:
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawPath(starBadge(12, 10.5, 8));
      break;
    case AppIcon::expandMore:
      p.setPen(stroke(color));
      // Lies evenly about (12, 12), so a half turn about the icon's centre flips it in place.
      p.drawPolyline(QPolygonF{{7, 9.5}, {12, 14.5}, {17, 9.5}});
      break;
    case AppIcon::remote:
      p.setPen(stroke(color, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(7.5, 2.5, 9, 19), 2.5, 2.5);
      p.drawEllipse(QPointF(12, 8), 2.2, 2.2);
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) p.drawEllipse(QPointF(10.3 + col * 3.4, 13.5 + row * 3.4), 1, 1);
      break;
    case AppIcon::warning:
      p.setPen(stroke(color, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawPolygon(QPolygonF{{12, 3}, {22, 20.5}, {2, 20.5}});
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawRoundedRect(QRectF(11.1, 9, 1.8, 6.5), 0.9, 0.9);
      p.drawEllipse(QPointF(12, 17.7), 1.1, 1.1);
      break;
    case AppIcon::upload:
      p.setPen(stroke(color));
      p.setBrush(Qt::NoBrush);
      p.drawLine(QPointF(12, 16), QPointF(12, 4));
      p.drawPolyline(QPolygonF{{7, 9}, {12, 4}, {17, 9}});
      p.drawPolyline(QPolygonF{{4, 15}, {4, 20}, {20, 20}, {20, 15}});
      break;
    case AppIcon::refresh:
      // A positive sweep runs counter-clockwise, from 60 to 350 degrees, and leaves 70 open at the
      // upper right.
      arcWithArrow(p, color, QPointF(12, 12), 7, 60, 290);
      break;
    case AppIcon::flipVertical:
      // Reuses the flip drawing, turned a quarter clockwise about the grid's centre: the filled
      // triangle, on the left there, comes out on top. Save and restore confine the turn to this
      // icon.
      p.save();
      p.translate(12, 12);
      p.rotate(90);
      p.translate(-12, -12);
      draw(p, AppIcon::flip, color);
      p.restore();
      break;
    case AppIcon::folderOpen:
      p.setPen(stroke(color, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(QPolygonF{{5, 19}, {3, 19}, {3, 5}, {9, 5}, {11, 7}, {19, 7}, {19, 10}});
      p.drawPolygon(QPolygonF{{3, 19}, {6.5, 10}, {21.5, 10}, {18, 19}});
      break;
    case AppIcon::download:
      p.setPen(stroke(color));
      p.setBrush(Qt::NoBrush);
      p.drawLine(QPointF(12, 4), QPointF(12, 15));
      p.drawPolyline(QPolygonF{{7, 10}, {12, 15}, {17, 10}});
      p.drawPolyline(QPolygonF{{4, 15}, {4, 20}, {20, 20}, {20, 15}});
      break;
    case AppIcon::storage:
      p.setPen(stroke(color, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(4, 4.5, 16, 6.5), 1.5, 1.5);
      p.drawRoundedRect(QRectF(4, 13, 16, 6.5), 1.5, 1.5);
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      // Each light sits at half the height of its box: 4.5 + 3.25 and 13 + 3.25.
      p.drawEllipse(QPointF(7.5, 7.75), 1.1, 1.1);
      p.drawEllipse(QPointF(7.5, 16.25), 1.1, 1.1);
      break;
    case AppIcon::dragHandle:
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      for (double x : {9.0, 15.0})
        for (double y : {6.0, 12.0, 18.0}) p.drawEllipse(QPointF(x, y), 1.8, 1.8);
      break;
  }
}

// Keeps the drawing and its colour instead of pixels, so each request is drawn afresh at the size
// it asks for.
class PaintedIconEngine final : public QIconEngine {
 public:
  PaintedIconEngine(IconDrawing draw, QColor color) : draw_(std::move(draw)), color_(color) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The grid is square, so the shorter side decides the scale and the rest is split evenly. A 48
    // by 32 box gives a side of 32, an offset of 8 from the left and a scale of 4/3.
    const double side = std::min(rect.width(), rect.height());
    painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
    painter->scale(side / kGrid, side / kGrid);
    QColor color = color_;
    // Multiplies the colour's own opacity, so a half transparent colour fades to 0.19 and doesn't
    // become more opaque. The other modes use the colour as it is.
    if (mode == QIcon::Disabled) color.setAlphaF(float(color.alphaF() * 0.38));
    draw_(*painter, color);
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    // A new pixmap's contents are undefined, so it has to be cleared before the shapes go on top.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }

  // Qt calls this when a shared icon needs an engine of its own; the new engine belongs to the
  // caller.
  QIconEngine* clone() const override { return new PaintedIconEngine(draw_, color_); }

 private:
  IconDrawing draw_;
  QColor color_;
};

}  // namespace

QIcon paintedIcon(IconDrawing draw, const QColor& color) {
  // The QIcon takes ownership of the engine.
  return QIcon(new PaintedIconEngine(std::move(draw), color));
}

QIcon appIcon(AppIcon icon, const QColor& color) {
  // Captures the icon by value because the function outlives this call. The colour comes in when
  // drawing, already faded for a disabled icon.
  return paintedIcon([icon](QPainter& painter, const QColor& c) { draw(painter, icon, c); }, color);
}
