#include "widgets/common/busy_indicator.hpp"

#include <QPainter>

#include "themes/themes.hpp"

namespace {
constexpr int kFrameMs = 16;
constexpr int kStepDegrees = 6;
constexpr int kArcDegrees = 270;
}  // namespace

BusyIndicator::BusyIndicator(int side, QWidget* parent) : QWidget(parent) {
  setFixedSize(side, side);
  timer_.setInterval(kFrameMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    angle_ = (angle_ + kStepDegrees) % 360;
    update();
  });
}

void BusyIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal line = std::max(3.0, width() / 10.0);
  painter.setPen(QPen(Themes::active().colors.primary, line, Qt::SolidLine, Qt::RoundCap));
  const QRectF box = QRectF(rect()).adjusted(line, line, -line, -line);
  // Qt counts angles in sixteenths of a degree, counter-clockwise.
  painter.drawArc(box, -angle_ * 16, kArcDegrees * 16);
}

void BusyIndicator::showEvent(QShowEvent*) { timer_.start(); }
void BusyIndicator::hideEvent(QHideEvent*) { timer_.stop(); }
