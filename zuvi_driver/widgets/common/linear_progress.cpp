/*
 * Draws a rounded bar filled up to a stored fraction; a new fraction only schedules a repaint, and
 * each paint reads the colours of the active theme.
 */
#include "widgets/common/linear_progress.hpp"

#include <QPainter>
#include <algorithm>

#include "themes/themes.hpp"

namespace {
constexpr int kHeight = 4;
}

LinearProgress::LinearProgress(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(kHeight);
}

void LinearProgress::setValue(double fraction) {
  value_ = std::clamp(fraction, 0.0, 1.0);
  update();
}

QSize LinearProgress::sizeHint() const { return {200, kHeight}; }

void LinearProgress::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const auto& colors = Themes::active().colors;
  const double radius = height() / 2.0;
  p.setBrush(colors.secondaryContainer);
  p.drawRoundedRect(QRectF(rect()), radius, radius);
  // At zero only the track shows.
  if (value_ <= 0) return;
  p.setBrush(colors.primary);
  // A 200-pixel bar at 0.25 is filled for 50 pixels.
  p.drawRoundedRect(QRectF(0, 0, width() * value_, height()), radius, radius);
}
