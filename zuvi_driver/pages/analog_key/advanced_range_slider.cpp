#include "pages/analog_key/advanced_range_slider.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "pages/analog_key/analog_key_model.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"

namespace {

constexpr int kTopInset = 20;
constexpr int kScaleInset = 16;
constexpr double kBarLeft = 2;
constexpr double kBarWidth = 10;
constexpr double kLabelLeft = 30;
// How far a label sits above (start) or below (end) its value.
constexpr double kLabelOffset = 10;

QColor fillOf(QColor ColorScheme::*role, const ColorScheme& colors) {
  return role ? colors.*role : QColor(Qt::transparent);
}

}  // namespace

AdvancedRangeSlider::AdvancedRangeSlider(Fills fills, QString startLabel, QString endLabel,
                                         std::function<void(Values)> changed, std::function<void(Values)> changeEnded,
                                         QWidget* parent)
    : QWidget(parent),
      fills_(fills),
      startLabel_(std::move(startLabel)),
      endLabel_(std::move(endLabel)),
      changed_(std::move(changed)),
      changeEnded_(std::move(changeEnded)) {
  setObjectName(QStringLiteral("rangeSlider"));
  setCursor(Qt::SizeVerCursor);
}

void AdvancedRangeSlider::setRange(int maximum, Values values) {
  if (maximum == maximum_ && values == values_) return;
  maximum_ = maximum;
  values_ = values;
  update();
}

double AdvancedRangeSlider::scalePixels() const { return height() - kTopInset - kScaleInset; }

double AdvancedRangeSlider::yOf(int value) const {
  return kTopInset + (maximum_ > 0 ? double(value) / maximum_ : 0) * scalePixels();
}

void AdvancedRangeSlider::paintEvent(QPaintEvent*) {
  const ColorScheme& colors = Themes::active().colors;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bar(kBarLeft, kTopInset, kBarWidth, scalePixels());
  QPainterPath clip;
  clip.addRoundedRect(bar, 5, 5);
  painter.save();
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
  QFont font = painter.font();
  font.setPixelSize(ui::kTypeCaption);
  painter.setFont(font);
  const auto thumb = [&](double y, const QString& label, bool isStart, const QColor& line) {
    const double labelY = y + (isStart ? -kLabelOffset : kLabelOffset);
    painter.setPen(QPen(line, 1));
    painter.drawPolyline(QList<QPointF>{{kBarLeft, y}, {18, y}, {24, labelY}, {kLabelLeft, labelY}});
    const QRectF box(kLabelLeft, labelY - 9, painter.fontMetrics().horizontalAdvance(label) + 8, 18);
    painter.setPen(QPen(colors.onSurface, 1));
    painter.setBrush(colors.surface);
    painter.drawRoundedRect(box, ui::kRadiusS, ui::kRadiusS);
    painter.drawText(box, Qt::AlignCenter, label);
  };
  thumb(startY, startLabel_, true, colors.error);
  thumb(endY, endLabel_, false, colors.tertiary);
}

void AdvancedRangeSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const auto [start, end] = values_;
  const double y = event->position().y();
  // The thumb whose label or value is nearer.
  const bool startThumb = std::abs(y - (yOf(start) - kLabelOffset)) <= std::abs(y - (yOf(end) + kLabelOffset));
  drag_ = Drag{startThumb, y, startThumb ? start : end};
}

void AdvancedRangeSlider::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_) return;
  const int value =
      analog_key::draggedValue(drag_->originValue, event->position().y() - drag_->originY, scalePixels(), maximum_);
  values_ = analog_key::moveThumb(drag_->startThumb, value, values_);
  update();
  if (changed_) changed_(values_);
}

void AdvancedRangeSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !drag_) return;
  drag_.reset();
  if (changeEnded_) changeEnded_(values_);
}
