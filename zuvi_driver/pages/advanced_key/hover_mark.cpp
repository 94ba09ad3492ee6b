/*
 * Paints a filled circle with a plus or minus at the centre of a key's box, in the scheme's
 * primary or error colours.
 */
#include "pages/advanced_key/hover_mark.hpp"

#include <algorithm>

namespace {

constexpr double kMarkShare = 0.22;  // of the key's shorter side
constexpr double kMarkLargest = 14;

}  // namespace

void HoverMark::paint(QPainter& painter, const KeyOverlayContext& context) const {
  // A 40 by 50 box gives radius 0.22 * 40 = 8.8; from a shorter side of about 64 the limit of 14
  // holds.
  const double radius = std::min(kMarkLargest, kMarkShare * std::min(context.box.width(), context.box.height()));
  const QPointF centre = context.box.center();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(removes_ ? context.colors.error : context.colors.primary);
  painter.drawEllipse(centre, radius, radius);
  painter.setPen(QPen(removes_ ? context.colors.onError : context.colors.onPrimary, std::max(1.5, radius / 5),
                      Qt::SolidLine, Qt::RoundCap));
  const double arm = radius * 0.55;
  painter.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
  if (!removes_) painter.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
  painter.restore();
}
