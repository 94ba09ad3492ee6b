/*
 * Paints check box and radio button indicators from an option's state and rect. Both painters
 * first take their colours from one shared choice and fit a centred square into the rect, so an
 * indicator keeps its proportions in whatever size it is given. The state then decides between a
 * bare outline and a marked shape, and the painter is restored before returning.
 */
#include "themes/indicator_style.hpp"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "themes/color_scheme.hpp"
#include "themes/themes.hpp"

namespace {

constexpr double kStroke = 2;
constexpr double kBoxRadius = 2;

// Filled by position in inksOf, so the order of the fields matters.
struct Inks {
  QColor outline;  // of an indicator that is off
  QColor fill;     // of one that is on
  QColor mark;     // the tick or dash over the fill
};

Inks inksOf(const QStyleOption& option) {
  const auto& c = Themes::active().colors;
  // Disabled comes before the pointer state, so a disabled indicator does not react to hovering.
  // Its outline and fill share one faded ink, and the mark takes the surface colour to stay
  // readable on that fill.
  if (!(option.state & QStyle::State_Enabled)) {
    const QColor faded = withOpacity(c.onSurface, kDisabledContentOpacity);
    return {faded, faded, c.surface};
  }
  return {option.state & QStyle::State_MouseOver ? c.onSurface : c.onSurfaceVariant, c.primary, c.onPrimary};
}

// The largest square in the middle of the option's rect.
QRectF squareOf(const QStyleOption& option) {
  // A 20 by 16 rect gives a side of 16, starting 2 in from the left.
  const QRectF r = option.rect;
  const double side = std::min(r.width(), r.height());
  return {r.center().x() - side / 2, r.center().y() - side / 2, side, side};
}

}  // namespace

namespace indicator_style {

void drawCheckBox(const QStyleOption& option, QPainter* painter) {
  const Inks inks = inksOf(option);
  const QRectF box = squareOf(option);
  const bool ticked = option.state & QStyle::State_On;
  const bool partly = option.state & QStyle::State_NoChange;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Ticked wins over partly if both are set; only a box with neither gets the bare outline.
  if (!ticked && !partly) {
    painter->setPen(QPen(inks.outline, kStroke));
    painter->setBrush(Qt::NoBrush);
    const double inset = kStroke / 2;
    painter->drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), kBoxRadius, kBoxRadius);
    painter->restore();
    return;
  }
  painter->setPen(Qt::NoPen);
  painter->setBrush(inks.fill);
  // Without a pen the fill covers the whole square, the same outer size as the outlined box, whose
  // stroke is inset by half its width.
  painter->drawRoundedRect(box, kBoxRadius, kBoxRadius);
  QPen mark(inks.mark, kStroke);
  mark.setCapStyle(Qt::RoundCap);
  mark.setJoinStyle(Qt::RoundJoin);
  painter->setPen(mark);
  // The mark's points are fractions of the side, so it scales with the box: at 20 the tick runs
  // from (4.4, 10.4) through (8.4, 14.4) to (16, 6).
  const QPointF o = box.topLeft();
  const double w = box.width();
  if (ticked)
    painter->drawPolyline(QPolygonF{o + QPointF(w * 0.22, w * 0.52), o + QPointF(w * 0.42, w * 0.72),
                                    o + QPointF(w * 0.80, w * 0.30)});
  else
    painter->drawLine(o + QPointF(w * 0.25, w * 0.5), o + QPointF(w * 0.75, w * 0.5));
  painter->restore();
}

void drawRadioButton(const QStyleOption& option, QPainter* painter) {
  const Inks inks = inksOf(option);
  const QRectF ring = squareOf(option);
  const bool on = option.state & QStyle::State_On;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(QPen(on ? inks.fill : inks.outline, kStroke));
  painter->setBrush(Qt::NoBrush);
  const double inset = kStroke / 2;
  painter->drawEllipse(ring.adjusted(inset, inset, -inset, -inset));
  if (on) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(inks.fill);
    // These are radii: a ring 20 wide gets a dot 10 across.
    painter->drawEllipse(ring.center(), ring.width() / 4, ring.width() / 4);
  }
  painter->restore();
}

}  // namespace indicator_style
