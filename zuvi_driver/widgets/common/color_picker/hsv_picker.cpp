#include "widgets/common/color_picker/hsv_picker.hpp"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"

namespace {
constexpr int kAreaHeight = 200;
constexpr int kHueHeight = 16;
constexpr int kGap = ui::kSpaceM;
constexpr int kThumb = 7;
}  // namespace

HsvPicker::HsvPicker(const QColor& start, QWidget* parent) : QWidget(parent) {
  setColor(start);
  setMinimumSize(240, kAreaHeight + kGap + kHueHeight + 2 * kThumb);
  setCursor(Qt::CrossCursor);
}

QColor HsvPicker::color() const { return QColor::fromHsvF(float(hue_), float(saturation_), float(value_)); }

void HsvPicker::setColor(const QColor& color) {
  const QColor hsv = color.toHsv();
  // A grey has no hue of its own: keep the present one.
  if (hsv.hsvHueF() >= 0) hue_ = hsv.hsvHueF();
  saturation_ = hsv.hsvSaturationF();
  value_ = hsv.valueF();
  update();
}

QSize HsvPicker::sizeHint() const { return {320, kAreaHeight + kGap + kHueHeight + 2 * kThumb}; }

QRect HsvPicker::valueArea() const { return QRect(kThumb, kThumb, width() - 2 * kThumb, kAreaHeight); }

QRect HsvPicker::hueBar() const {
  return QRect(kThumb, kThumb + kAreaHeight + kGap, width() - 2 * kThumb, kHueHeight);
}

void HsvPicker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRect area = valueArea();
  QLinearGradient saturation(area.topLeft(), area.topRight());
  saturation.setColorAt(0, Qt::white);
  saturation.setColorAt(1, QColor::fromHsvF(float(hue_), 1, 1));
  QPainterPath rounded;
  rounded.addRoundedRect(area, ui::kRadiusS, ui::kRadiusS);
  p.fillPath(rounded, saturation);
  QLinearGradient value(area.topLeft(), area.bottomLeft());
  value.setColorAt(0, QColor(0, 0, 0, 0));
  value.setColorAt(1, Qt::black);
  p.fillPath(rounded, value);

  const QRect bar = hueBar();
  QLinearGradient hues(bar.topLeft(), bar.topRight());
  for (int i = 0; i <= 6; ++i) hues.setColorAt(i / 6.0, QColor::fromHsvF(float(i % 6) / 6.f, 1, 1));
  p.setPen(Qt::NoPen);
  p.setBrush(hues);
  p.drawRoundedRect(bar, kHueHeight / 2.0, kHueHeight / 2.0);

  // The thumbs: rings in the scheme's outline around the chosen points.
  const auto& colors = Themes::active().colors;
  auto thumb = [&](QPointF at, const QColor& fill) {
    p.setBrush(fill);
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(at, kThumb, kThumb);
    p.setPen(QPen(colors.outline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(at, kThumb + 1, kThumb + 1);
  };
  thumb(QPointF(area.left() + saturation_ * area.width(), area.top() + (1 - value_) * area.height()), color());
  thumb(QPointF(bar.left() + hue_ * bar.width(), bar.center().y() + 0.5), QColor::fromHsvF(float(hue_), 1, 1));
}

void HsvPicker::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (valueArea().adjusted(-kThumb, -kThumb, kThumb, kThumb).contains(at))
    dragging_ = Part::area;
  else if (hueBar().adjusted(-kThumb, -kThumb, kThumb, kThumb).contains(at))
    dragging_ = Part::hue;
  else
    dragging_ = Part::none;
  pick(at);
}

void HsvPicker::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) pick(event->position().toPoint());
}

void HsvPicker::pick(QPoint at) {
  if (dragging_ == Part::none) return;
  if (dragging_ == Part::area) {
    const QRect area = valueArea();
    saturation_ = std::clamp(double(at.x() - area.left()) / area.width(), 0.0, 1.0);
    value_ = 1 - std::clamp(double(at.y() - area.top()) / area.height(), 0.0, 1.0);
  } else {
    const QRect bar = hueBar();
    hue_ = std::clamp(double(at.x() - bar.left()) / bar.width(), 0.0, 0.9999);
  }
  update();
  if (onChanged) onChanged(color());
}
