/*
 * Keeps a child widget centred in a larger frame and grows it while the pointer is inside. Enter
 * and leave events start an animation, each animation step stores the current scale, and the
 * child's geometry is computed from that scale and the frame's size.
 */
#include "widgets/common/hover_color_picker.hpp"

#include <QVariantAnimation>
#include <cmath>

namespace {
constexpr double kHoverScale = 1.1;
constexpr int kAnimationMs = 100;

// Rounds up so the frame is not short of a fraction of a pixel: a side of 25 gives 27.5 and so 28.
QSize grown(QSize size) {
  return QSize(int(std::ceil(size.width() * kHoverScale)), int(std::ceil(size.height() * kHoverScale)));
}
}  // namespace

HoverReact::HoverReact(QWidget* child, std::function<void()> onEnter, std::function<void()> onExit,
                       QWidget* parent)
    : QWidget(parent), child_(child), onEnter_(std::move(onEnter)), onExit_(std::move(onExit)),
      animation_(new QVariantAnimation(this)) {
  child_->setParent(this);
  animation_->setDuration(kAnimationMs);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    scale_ = value.toDouble();
    placeChild();
  });
  setAttribute(Qt::WA_Hover);
}

QSize HoverReact::sizeHint() const { return grown(child_->sizeHint()); }
QSize HoverReact::minimumSizeHint() const { return grown(child_->minimumSizeHint()); }

void HoverReact::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  animateTo(kHoverScale);
  if (onEnter_) onEnter_();
  QWidget::enterEvent(event);
}

void HoverReact::leaveEvent(QEvent* event) {
  hovered_ = false;
  animateTo(1.0);
  if (onExit_) onExit_();
  QWidget::leaveEvent(event);
}

void HoverReact::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeChild();
}

void HoverReact::animateTo(double scale) {
  animation_->stop();
  // Starts from the scale reached so far, so leaving halfway through the growth shrinks from there
  // without a jump.
  animation_->setStartValue(scale_);
  animation_->setEndValue(scale);
  animation_->start();
}

void HoverReact::placeChild() {
  // The child at rest takes 1/1.1 of the room, centred; hovering grows it.
  const double factor = scale_ / kHoverScale;
  const QSizeF size(width() * factor, height() * factor);
  // Rounds outwards to whole pixels, so a fractional edge is not cut off.
  child_->setGeometry(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size)
                          .toAlignedRect());
}
