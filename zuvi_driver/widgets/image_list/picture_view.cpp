/*
 * Paints the current frame stretched over the view and advances animations with a single-shot
 * timer, restarted for each frame because durations differ. Showing the view starts the timer and
 * hiding it stops it, keeping the frame reached.
 */
#include "widgets/image_list/picture_view.hpp"

#include <QPainter>

namespace {

constexpr int kDefaultFrameMs = 100;

}  // namespace

int frameDurationMs(const PictureFrame& frame) { return frame.durationMs > 0 ? frame.durationMs : kDefaultFrameMs; }

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // Wraps to the start: after frame 2 of three comes (2 + 1) % 3 = 0.
    frame_ = (frame_ + 1) % int(picture_.frames.size());
    update();
    scheduleNext();
  });
}

void PictureView::setPicture(Picture picture) {
  picture_ = std::move(picture);
  frame_ = 0;
  // Stopped first, as scheduleNext leaves a running timer alone and the old picture's duration
  // would carry over.
  timer_.stop();
  if (isVisible()) scheduleNext();
  update();
}

QImage PictureView::frameImage() const {
  if (picture_.frames.isEmpty()) return {};
  return picture_.frames[frame_].image;
}

void PictureView::paintEvent(QPaintEvent*) {
  if (picture_.frames.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), picture_.frames[frame_].image);
}

void PictureView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  scheduleNext();
}

void PictureView::hideEvent(QHideEvent* event) {
  timer_.stop();
  QWidget::hideEvent(event);
}

void PictureView::scheduleNext() {
  if (!picture_.isAnimation() || timer_.isActive()) return;
  timer_.start(frameDurationMs(picture_.frames[frame_]));
}
