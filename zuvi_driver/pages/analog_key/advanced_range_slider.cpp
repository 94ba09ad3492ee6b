/*
 * Shows two values on a vertical bar, growing downwards, each joined by a bent line to a label
 * that can be grabbed as well. A press opens a Drag, moves pass through analog_key::moveThumb into
 * moveTo, which stores, repaints and reports, and the release closes the Drag and reports the
 * final range if it changed. Painting and hit testing both use yOf and labelRect, so a thumb is
 * taken where it is drawn.
 */
#include "pages/analog_key/advanced_range_slider.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "pages/analog_key/analog_key_model.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"

namespace {

// Room for a label above the top and below the bottom of the bar.
constexpr int kInset = 20;
constexpr double kBarLeft = 2;
constexpr double kBarWidth = 10;
constexpr double kLabelLeft = 30;
constexpr double kLabelHeight = 18;
// How far a label's middle sits above (start) or below (end) its value.
constexpr double kLabelOffset = 10;
// Where a thumb's line bends towards its label.
constexpr double kBendStart = 18;
constexpr double kBendEnd = 24;
// How near a press must come to a thumb's line to take hold of it.
constexpr double kLineReach = 4;

// Projects p onto the line through a and b and clamps to the segment, so past an end the distance
// is to that end. For (0,0) to (10,0) and p at (13,4), t is 1.3, clamped to 1, and the distance is
// 5.
double distanceToSegment(QPointF p, QPointF a, QPointF b) {
  const QPointF along = b - a;
  // This is the squared length, which is what the projection divides by. It is 0 when a and b
  // coincide, and then a is the nearest point.
  const double length = QPointF::dotProduct(along, along);
  const double t = length > 0 ? std::clamp(QPointF::dotProduct(p - a, along) / length, 0.0, 1.0) : 0.0;
  const QPointF nearest = a + t * along;
  return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// A null role means no fill: transparent leaves what is behind the bar visible.
QColor fillOf(QColor ColorScheme::*role, const ColorScheme& colors) {
  return role ? colors.*role : QColor(Qt::transparent);
}

}  // namespace

// The fills name scheme roles, not colours, and are looked up at each paint. Any of the three
// callbacks may be empty, as each is tested before its call.
AdvancedRangeSlider::AdvancedRangeSlider(Fills fills, QString startLabel, QString endLabel,
                                         std::function<void()> taken, std::function<void(Values)> changed,
                                         std::function<void(Values)> changeEnded, QWidget* parent)
    : QWidget(parent),
      fills_(fills),
      startLabel_(std::move(startLabel)),
      endLabel_(std::move(endLabel)),
      taken_(std::move(taken)),
      changed_(std::move(changed)),
      changeEnded_(std::move(changeEnded)) {
  setCursor(Qt::SizeVerCursor);
}

void AdvancedRangeSlider::setRange(int maximum, Values values) {
  // Setting the range does not call changed_, so an owner can answer that callback with setRange
  // without starting a loop.
  if (maximum == maximum_ && values == values_) return;
  maximum_ = maximum;
  values_ = values;
  update();
}

// Zero or negative once the widget is 40 pixels high or less, which is why valueAt tests it before
// dividing.
double AdvancedRangeSlider::scalePixels() const { return height() - 2 * kInset; }

double AdvancedRangeSlider::yOf(int value) const {
  // At a height of 240 the scale is 200 pixels, so 1000 of 4000 lies at 20 + 50 = 70.
  return kInset + (maximum_ > 0 ? double(value) / maximum_ : 0) * scalePixels();
}

QRectF AdvancedRangeSlider::labelRect(bool startThumb) const {
  QFont labelFont = font();
  labelFont.setPixelSize(ui::kTypeCaption);
  const QString& label = startThumb ? startLabel_ : endLabel_;
  // A value above the maximum is placed at the bar's lower end; the stored value stays as it is.
  const int value = std::min(startThumb ? values_.first : values_.second, maximum_);
  // With equal values the middles are still 20 pixels apart, and as the labels are 18 high they do
  // not overlap.
  const double middle = yOf(value) + (startThumb ? -kLabelOffset : kLabelOffset);
  // The width is measured in the caption size that paintEvent also sets, plus 4 pixels of padding
  // on each side. The two sizes must stay the same for the text to fit.
  return QRectF(kLabelLeft, middle - kLabelHeight / 2, QFontMetricsF(labelFont).horizontalAdvance(label) + 8,
                kLabelHeight);
}

void AdvancedRangeSlider::paintEvent(QPaintEvent*) {
  const ColorScheme& colors = Themes::active().colors;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bar(kBarLeft, kInset, kBarWidth, scalePixels());
  QPainterPath clip;
  clip.addRoundedRect(bar, 5, 5);
  painter.save();
  // The clip rounds the corners of the square fills. It is lifted again by restore, because the
  // connectors and labels lie outside the bar.
  painter.setClipPath(clip);
  const double startY = yOf(std::min(values_.first, maximum_));
  const double endY = yOf(std::min(values_.second, maximum_));
  painter.fillRect(QRectF(bar.left(), bar.top(), bar.width(), startY - bar.top()), fillOf(fills_.upper, colors));
  painter.fillRect(QRectF(bar.left(), startY, bar.width(), endY - startY), fillOf(fills_.middle, colors));
  painter.fillRect(QRectF(bar.left(), endY, bar.width(), bar.bottom() - endY), fillOf(fills_.lower, colors));
  painter.restore();
  painter.setPen(QPen(colors.outline, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(bar, ui::kRadiusM, ui::kRadiusM);

  // Each thumb: a connector from its value on the bar to its label.
  QFont labelFont = painter.font();
  labelFont.setPixelSize(ui::kTypeCaption);
  painter.setFont(labelFont);
  const auto thumb = [&](double y, bool isStart, const QColor& line) {
    const QRectF box = labelRect(isStart);
    painter.setPen(QPen(line, 1));
    // For a start value at y 70 the line runs (2,70), (18,70), (24,60), (30,60). thumbAt repeats
    // these points, so a change here has to be made there too.
    painter.drawPolyline(QList<QPointF>{
        {kBarLeft, y}, {kBendStart, y}, {kBendEnd, box.center().y()}, {kLabelLeft, box.center().y()}});
    painter.setPen(QPen(colors.onSurface, 1));
    painter.setBrush(colors.surface);
    painter.drawRoundedRect(box, ui::kRadiusS, ui::kRadiusS);
    painter.drawText(box, Qt::AlignCenter, isStart ? startLabel_ : endLabel_);
  };
  thumb(startY, true, colors.error);
  thumb(endY, false, colors.tertiary);
}

QPointF AdvancedRangeSlider::barPoint(bool startThumb) const {
  const int value = std::min(startThumb ? values_.first : values_.second, maximum_);
  return {kBarLeft + kBarWidth / 2, yOf(value)};
}

// Gives true for the start thumb, false for the end thumb and nothing for neither, so a caller has
// to test for a value before reading it.
std::optional<bool> AdvancedRangeSlider::thumbAt(QPointF at) const {
  std::optional<bool> nearest;
  double nearestDistance = kLineReach;
  for (const bool startThumb : {true, false}) {
    const QRectF label = labelRect(startThumb);
    // Being inside a label decides at once, whatever line is near.
    if (label.contains(at)) return startThumb;
    const double y = yOf(std::min(startThumb ? values_.first : values_.second, maximum_));
    const QPointF line[] = {{kBarLeft, y}, {kBendStart, y}, {kBendEnd, label.center().y()}, {kLabelLeft, label.center().y()}};
    for (int i = 0; i < 3; ++i) {
      const double distance = distanceToSegment(at, line[i], line[i + 1]);
      // A distance of exactly kLineReach still counts. On a tie the end thumb wins, because it is
      // tested second.
      if (distance <= nearestDistance) {
        nearestDistance = distance;
        nearest = startThumb;
      }
    }
  }
  return nearest;
}

int AdvancedRangeSlider::valueAt(double y) const {
  const double scale = scalePixels();
  const double value = scale > 0 ? (y - kInset) / scale * maximum_ : 0;
  // Rounds to the nearest whole step; if the step were 10, 1234 would become 1230.
  const int stepped = int(std::lround(value / analog_key::kLevelStepUm)) * analog_key::kLevelStepUm;
  // Clamped after rounding, since rounding up can pass a maximum that is not a whole number of
  // steps.
  return std::clamp(stepped, 0, maximum_);
}

void AdvancedRangeSlider::moveTo(Values values) {
  // Moves within one step end here, so changed_ hears only of real changes.
  if (values == values_) return;
  values_ = values;
  update();
  if (changed_) changed_(values_);
}

void AdvancedRangeSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || maximum_ <= 0) return;
  const QPointF at = event->position();
  // The owner hears of the press first; the hit test follows, so it sees the values as that call
  // leaves them.
  if (taken_) taken_();
  if (const std::optional<bool> thumb = thumbAt(at)) {
    // Taking hold moves nothing, so both remembered ranges are the current one.
    drag_ = Drag{*thumb, at.y(), *thumb ? values_.first : values_.second, values_, values_};
    return;
  }
  if (at.x() < kLabelLeft) {
    // On the track: the nearer thumb comes to the press; on one spot, the
    // start thumb goes up and the end thumb down.
    const double toStart = std::abs(at.y() - barPoint(true).y());
    const double toEnd = std::abs(at.y() - barPoint(false).y());
    const bool startThumb = toStart < toEnd || (toStart == toEnd && at.y() < barPoint(true).y());
    const int value = valueAt(at.y());
    // The drag is opened before moveTo, which calls out to the owner, and drag_ is tested again
    // after that call. It keeps the range from before the jump, so the release reports the jump as
    // a change, while takenOn becomes the range after it.
    drag_ = Drag{startThumb, at.y(), value, values_, values_};
    moveTo(analog_key::moveThumb(startThumb, value, values_));
    if (drag_) drag_->takenOn = values_;
    return;
  }
  // Beside the labels: the thumb whose label is nearer, where it stands.
  const bool startThumb = std::abs(at.y() - labelRect(true).center().y()) <= std::abs(at.y() - labelRect(false).center().y());
  // A tie goes to the start thumb.
  drag_ = Drag{startThumb, at.y(), startThumb ? values_.first : values_.second, values_, values_};
}

void AdvancedRangeSlider::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_) return;
  const double moved = event->position().y() - drag_->originY;
  // Back where it pressed, the thumbs stand where they were taken, also
  // where the owner moved the other one on the way.
  if (moved == 0) return moveTo(drag_->takenOn);
  // The value comes from the one at the press and the whole distance since, not from the last
  // move, so rounding does not build up during a drag.
  moveTo(analog_key::moveThumb(drag_->startThumb,
                               analog_key::draggedValue(drag_->originValue, moved, scalePixels(), maximum_), values_));
}

void AdvancedRangeSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !drag_) return;
  // Compared before the reset, which discards pressedOn. A thumb dragged away and back gives no
  // final report.
  const bool changed = drag_->pressedOn != values_;
  drag_.reset();
  if (changed && changeEnded_) changeEnded_(values_);
}
