/*
 * Paints one rounded rectangle in the active scheme's colours, read anew at each paint.
 */
#include "widgets/common/surface_card.hpp"

#include <QPainter>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"

SurfaceCard::SurfaceCard(QWidget* parent) : QWidget(parent) {}

void SurfaceCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& colors = Themes::active().colors;
  p.setPen(QPen(colors.outlineVariant, 1));
  p.setBrush(colors.surfaceContainerLow);
  // The half-pixel inset centres the 1-pixel outline on whole pixels and keeps it inside the
  // widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ui::kRadiusL, ui::kRadiusL);
}
