/*
 * Paints the state layer of a flat tool button from the option's state flags alone.
 */
#include "themes/tool_button_style.hpp"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "themes/color_scheme.hpp"
#include "themes/themes.hpp"

namespace tool_button_style {

void drawFlatPanel(const QStyleOption& option, QPainter* painter) {
  if (!(option.state & QStyle::State_Enabled)) return;
  // A checked button counts as held, so it keeps its panel without the pointer, and held wins over
  // hover in the opacity.
  const bool held = option.state & (QStyle::State_Sunken | QStyle::State_On);
  if (!held && !(option.state & QStyle::State_MouseOver)) return;
  const QRectF area = option.rect;
  // Half the shorter side: 40 by 40 gives a circle of radius 20, 60 by 40 a pill.
  const double radius = std::min(area.width(), area.height()) / 2;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(withOpacity(Themes::active().colors.onSurfaceVariant, held ? kStatePressedOpacity : kStateHoverOpacity));
  painter->drawRoundedRect(area, radius, radius);
  painter->restore();
}

}  // namespace tool_button_style
