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

double AdvancedRangeSlider::scalePixels() const { return height() - 2 * kInset; }

double AdvancedRangeSlider::yOf(int value) const {
  return kInset + (maximum_ > 0 ? double(value) / maximum_ : 0) * scalePixels();
}

QRectF AdvancedRangeSlider::labelRect(bool startThumb) const {
  QFont labelFont = font();
  labelFont.setPixelSize(ui::kTypeCaption);
  const QString& label = startThumb ? startLabel_ : endLabel_;
  const int value = std::min(startThumb ? values_.first : values_.second, maximum_);
  const double middle = yOf(value) + (startThumb ? -kLabelOffset : kLabelOffset);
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
    painter.drawPolyline(
        QList<QPointF>{{kBarLeft, y}, {18, y}, {24, box.center().y()}, {kLabelLeft, box.center().y()}});
    painter.setPen(QPen(colors.onSurface, 1));
    painter.setBrush(colors.surface);
    painter.drawRoundedRect(box, ui::kRadiusS, ui::kRadiusS);
    painter.drawText(box, Qt::AlignCenter, isStart ? startLabel_ : endLabel_);
  };
  thumb(startY, true, colors.error);
  thumb(endY, false, colors.tertiary);
}

void AdvancedRangeSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const double y = event->position().y();
  // The thumb whose label is nearer.
  const bool startThumb = std::abs(y - labelRect(true).center().y()) <= std::abs(y - labelRect(false).center().y());
  drag_ = Drag{startThumb, y, startThumb ? values_.first : values_.second};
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
