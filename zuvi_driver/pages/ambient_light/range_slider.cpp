/*
 * Turns a press and the moves after it into a pair of values and paints them as two thumbs on a
 * track. A press records the pointer's x and the value of the thumb it takes; moveThumb works from
 * those two, not from the last position, and then calls onMoved. Drags keep start_ at or below
 * end_, and callers of setValues have to keep that order too.
 */
#include "pages/ambient_light/range_slider.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"

namespace {
constexpr double kThumbRadius = 9;
constexpr double kTrackHeight = 4;
constexpr int kLabelHeight = 18;
// One row for the numbers, the thumb's full diameter below it, and a small margin.
constexpr int kHeight = kLabelHeight + 2 * int(kThumbRadius) + ui::kSpaceXs;
}  // namespace

RangeSlider::RangeSlider(double start, double end, double maximum, QWidget* parent)
    : QWidget(parent), start_(start), end_(end), maximum_(std::max(0.0, maximum)) {
  setMinimumHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setEnabled(maximum_ > 0);
}

void RangeSlider::setValues(double start, double end) {
  start_ = start;
  end_ = end;
  update();
}

QSize RangeSlider::sizeHint() const { return {200, kHeight}; }
QSize RangeSlider::minimumSizeHint() const { return {80, kHeight}; }

// The track is inset by a thumb's radius and one pixel more, so a thumb at either end is painted
// whole.
double RangeSlider::trackLeft() const { return kThumbRadius + 1; }
double RangeSlider::trackRight() const { return width() - kThumbRadius - 1; }

QPointF RangeSlider::pointOf(double value) const {
  // In a widget 220 wide the track runs from 10 to 210, so value 5 of 20 lies at 10 + 0.25 * 200 =
  // 60. With a maximum of 0 each value lies at the left end.
  const double fraction = maximum_ > 0 ? value / maximum_ : 0;
  return {trackLeft() + fraction * (trackRight() - trackLeft()), kLabelHeight + kThumbRadius};
}

double RangeSlider::valueAt(double x) const {
  const double span = trackRight() - trackLeft();
  if (span <= 0 || maximum_ <= 0) return 0;
  return std::clamp((x - trackLeft()) / span, 0.0, 1.0) * maximum_;
}

void RangeSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& colors = Themes::active().colors;
  const double y = kLabelHeight + kThumbRadius;
  const QColor active = isEnabled() ? colors.primary : colors.outline;
  p.setPen(Qt::NoPen);
  p.setBrush(colors.surfaceContainerHighest);
  p.drawRoundedRect(QRectF(trackLeft(), y - kTrackHeight / 2, trackRight() - trackLeft(), kTrackHeight), 2, 2);
  const QPointF a = pointOf(start_), b = pointOf(end_);
  p.setBrush(active);
  p.drawRect(QRectF(a.x(), y - kTrackHeight / 2, b.x() - a.x(), kTrackHeight));
  QFont font = p.font();
  font.setPixelSize(ui::kTypeCaption);
  p.setFont(font);
  for (const auto& [point, value] : {std::pair{a, start_}, std::pair{b, end_}}) {
    p.setPen(Qt::NoPen);
    p.setBrush(active);
    p.drawEllipse(point, kThumbRadius, kThumbRadius);
    p.setPen(colors.onSurface);
    const QRectF label(point.x() - 20, 0, 40, kLabelHeight);
    // The cast drops the fraction: a thumb at 3.7 is labelled 3.
    p.drawText(label, Qt::AlignCenter, QString::number(int(value)));
  }
}

void RangeSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || maximum_ <= 0) return;
  const double x = event->position().x();
  const double startX = pointOf(start_).x();
  const double toStart = std::abs(x - startX), toEnd = std::abs(x - pointOf(end_).x());
  const bool onThumb = std::min(toStart, toEnd) <= kThumbRadius;
  pressedAt_ = x;
  moved_ = false;
  pressedOn_ = {start_, end_};
  // Equal distances on a thumb mean that both share a spot, or that they overlap and the press is
  // midway between them.
  if (toStart == toEnd && onThumb) {
    dragging_ = Thumb::either;
    return;
  }
  // For thumbs on one spot, a press to the left takes the start and one to the right the end, so
  // the taken thumb is free to move there.
  take(toStart < toEnd || (toStart == toEnd && x < startX) ? Thumb::start : Thumb::end);
  if (onThumb) return;
  // Beside the thumbs: the nearer one goes to the pointer.
  takenAt_ = valueAt(x);
  // moveThumb ignores a pointer still at the press unless moved_ is set. With it set, the offset
  // is 0 and the thumb lands on takenAt_.
  moved_ = true;
  moveThumb(x);
}

void RangeSlider::mouseMoveEvent(QMouseEvent* event) {
  const double x = event->position().x();
  if (dragging_ == Thumb::either) {
    // A purely vertical move leaves x unchanged and the choice open.
    if (x == pressedAt_) return;
    take(x < pressedAt_ ? Thumb::start : Thumb::end);
  }
  if (dragging_ != Thumb::none) moveThumb(x);
}

void RangeSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging_ == Thumb::none || event->button() != Qt::LeftButton) return;
  if (dragging_ != Thumb::either) moveThumb(event->position().x());
  // Cleared before the callback, which thus finds no drag under way.
  dragging_ = Thumb::none;
  if (moved_ && std::pair(start_, end_) != pressedOn_ && onReleased) onReleased(start_, end_);
}

void RangeSlider::take(Thumb thumb) {
  dragging_ = thumb;
  takenAt_ = thumb == Thumb::start ? start_ : end_;
}

void RangeSlider::moveThumb(double x) {
  // A thumb taken stays where it stands until the pointer moves.
  if (x == pressedAt_ && !moved_) return;
  moved_ = true;
  const double span = trackRight() - trackLeft();
  // On a 200-pixel track with a maximum of 20, a thumb taken at 5 and pulled 30 pixels right goes
  // to 5 + 3 = 8. Starting from takenAt_ means that values snapped by setValues during the drag do
  // not add up to an error.
  const double value = std::clamp(takenAt_ + (span > 0 ? (x - pressedAt_) / span * maximum_ : 0), 0.0, maximum_);
  // A thumb stops at the other one and does not push it along.
  if (dragging_ == Thumb::start) start_ = std::min(value, end_);
  else end_ = std::max(value, start_);
  update();
  // The callback may call setValues, so start_ and end_ can differ afterwards; the release reads
  // them only after this.
  if (onMoved) onMoved(start_, end_);
}
