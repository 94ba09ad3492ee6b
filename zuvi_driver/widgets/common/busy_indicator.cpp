/*
 * Draws a 270 degree arc whose start angle a timer advances, and runs that timer only between the
 * indicator's show and hide events.
 */
#include "widgets/common/busy_indicator.hpp"

#include <QPainter>
#include <algorithm>

#include "themes/themes.hpp"

namespace {
constexpr int kFrameMs = 16;
constexpr int kStepDegrees = 6;
constexpr int kArcDegrees = 270;
}  // namespace

void paintBusyArc(QPainter& painter, const QRectF& box, int angle) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // A 48 pixel box gives a 4.8 pixel line; below 30 pixels the minimum of 3 applies.
  const qreal line = std::max(3.0, box.width() / 10.0);
  painter.setPen(QPen(Themes::active().colors.primary, line, Qt::SolidLine, Qt::RoundCap));
  // Qt counts angles in sixteenths of a degree, counter-clockwise.
  painter.drawArc(box.adjusted(line, line, -line, -line), -angle * 16, kArcDegrees * 16);
  painter.restore();
}

BusyTurn::BusyTurn(QWidget* owner) {
  timer_.setInterval(kFrameMs);
  connect(&timer_, &QTimer::timeout, this, [this, owner] {
    // Sixty steps of 6 degrees make a turn, about 960 ms at 16 ms a step.
    angle_ = (angle_ + kStepDegrees) % 360;
    owner->update();
  });
}

void BusyTurn::setRunning(bool running) {
  // Starting an active QTimer would restart its interval, so a repeated request is ignored.
  if (running == timer_.isActive()) return;
  if (running)
    timer_.start();
  else
    timer_.stop();
}

BusyIndicator::BusyIndicator(int side, QWidget* parent) : QWidget(parent), turn_(this) { setFixedSize(side, side); }

void BusyIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintBusyArc(painter, QRectF(rect()), turn_.angle());
}

void BusyIndicator::showEvent(QShowEvent*) { turn_.setRunning(true); }
void BusyIndicator::hideEvent(QHideEvent*) { turn_.setRunning(false); }
