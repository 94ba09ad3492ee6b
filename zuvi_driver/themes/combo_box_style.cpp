/*
 * Paints the outline and arrow of a closed drop-down, and separately prepares the option its
 * chosen entry is drawn with. Both work from the option handed in, keep nothing between calls and
 * leave that option unchanged.
 */
#include "themes/combo_box_style.hpp"

#include <QPainter>
#include <QPolygonF>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "themes/color_scheme.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"

namespace {

constexpr double kFaintOpacity = 0.12;
constexpr double kArrowHalfWidth = 5;

}  // namespace

namespace combo_box_style {

void drawFrame(const QStyleOptionComboBox& option, const QRect& arrow, QPainter* painter) {
  const auto& c = Themes::active().colors;
  const bool enabled = option.state & QStyle::State_Enabled;
  QColor ink = c.outline;
  double width = 1;
  // Disabled is tested first, so a drop-down that is also focused or under the pointer stays faint
  // and thin.
  if (!enabled) ink = withOpacity(c.onSurface, kFaintOpacity);
  else if (option.state & QStyle::State_HasFocus) ink = c.primary, width = 2;
  else if (option.state & QStyle::State_MouseOver) ink = c.onSurface;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(QPen(ink, width));
  painter->setBrush(Qt::NoBrush);
  // A stroke is centred on its path: with width 2 the path runs 1 inside the edge, so the thicker
  // focus outline still ends at the rect instead of being cut off.
  const double inset = width / 2;
  painter->drawRoundedRect(QRectF(option.rect).adjusted(inset, inset, -inset, -inset), ui::kRadiusS, ui::kRadiusS);
  // The tip lies 2.5 below the centre and the base 5 above the tip, which centres the triangle
  // vertically.
  const QPointF tip(QRectF(arrow).center().x(), QRectF(arrow).center().y() + kArrowHalfWidth / 2);
  painter->setPen(Qt::NoPen);
  painter->setBrush(enabled ? c.onSurfaceVariant : withOpacity(c.onSurface, kDisabledContentOpacity));
  painter->drawPolygon(QPolygonF{tip, tip + QPointF(-kArrowHalfWidth, -kArrowHalfWidth),
                                 tip + QPointF(kArrowHalfWidth, -kArrowHalfWidth)});
  painter->restore();
}

QStyleOptionComboBox labelOption(const QStyleOptionComboBox& option, bool placeholder) {
  QStyleOptionComboBox label(option);
  if (placeholder) return label;
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    label.palette.setColor(group, QPalette::ButtonText, label.palette.color(group, QPalette::Text));
  return label;
}

}  // namespace combo_box_style
