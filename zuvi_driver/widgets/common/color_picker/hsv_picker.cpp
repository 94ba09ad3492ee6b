/*
 * Holds a colour as hue, saturation and value and lets the user drag the last two in an area and
 * the hue on a bar. The geometry methods turn the three numbers into knob positions, for painting
 * and for hit tests, and pick turns a pointer position back into numbers. A press chooses the
 * part, moves keep feeding pick, and onChanged is called from there alone.
 */
#include "widgets/common/color_picker/hsv_picker.hpp"

#include <QLineF>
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

// Sets the knobs without calling onChanged. Alpha is dropped, as color() builds an opaque colour.
void HsvPicker::setColor(const QColor& color) {
  const QColor hsv = color.toHsv();
  // A grey has no hue of its own: keep the present one.
  if (hsv.hsvHueF() >= 0) hue_ = hsv.hsvHueF();
  saturation_ = hsv.hsvSaturationF();
  value_ = hsv.valueF();
  update();
}

QSize HsvPicker::sizeHint() const { return {320, kAreaHeight + kGap + kHueHeight + 2 * kThumb}; }

// The margin of kThumb gives a knob centred on an edge room for its disc. A widget 320 wide has an
// area 306 wide, starting at x = 7.
QRect HsvPicker::valueArea() const { return QRect(kThumb, kThumb, width() - 2 * kThumb, kAreaHeight); }

QRect HsvPicker::hueBar() const {
  return QRect(kThumb, kThumb + kAreaHeight + kGap, width() - 2 * kThumb, kHueHeight);
}

QPointF HsvPicker::areaKnob() const {
  const QRect area = valueArea();
  // Value runs upwards: 1 is the top edge, 0 the bottom. At width 320, saturation 0.5 gives x = 7
  // + 153 = 160.
  return {area.left() + saturation_ * area.width(), area.top() + (1 - value_) * area.height()};
}

QPointF HsvPicker::hueKnob() const {
  const QRect bar = hueBar();
  return {bar.left() + hue_ * bar.width(), bar.center().y() + 0.5};
}

void HsvPicker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRect area = valueArea();
  // Two layers make the area: white to the pure hue across, then clear to black downwards. For
  // red, saturation 0.5 gives about (255, 128, 128), and half way down about (128, 64, 64).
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
  // Seven stops a sixth apart; i % 6 brings the last one back to hue 0, so the bar ends in the red
  // it began with.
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
  thumb(areaKnob(), color());
  thumb(hueKnob(), QColor::fromHsvF(float(hue_), 1, 1));
}

void HsvPicker::mousePressEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  // A knob pressed stays where it stands until the pointer moves.
  const auto onKnob = [at](QPointF knob) { return QLineF(at, knob).length() <= kThumb + 1; };
  if (onKnob(areaKnob())) {
    dragging_ = Part::area;
    // Keeps the knob from jumping to the pointer: held 3 pixels right of its centre, the offset is
    // -3, and a move to x = 110 picks 107.
    grab_ = areaKnob() - at;
    return;
  }
  if (onKnob(hueKnob())) {
    dragging_ = Part::hue;
    grab_ = hueKnob() - at;
    return;
  }
  // Clears the offset an earlier knob press left behind.
  grab_ = {};
  // Both parts catch presses kThumb pixels beyond their edges, where a knob may reach. A press
  // outside both sets Part::none, which makes pick do nothing.
  if (valueArea().adjusted(-kThumb, -kThumb, kThumb, kThumb).contains(at.toPoint()))
    dragging_ = Part::area;
  else if (hueBar().adjusted(-kThumb, -kThumb, kThumb, kThumb).contains(at.toPoint()))
    dragging_ = Part::hue;
  else
    dragging_ = Part::none;
  pick(at);
}

void HsvPicker::mouseMoveEvent(QMouseEvent* event) {
  // dragging_ outlives the release, so the button is what tells a drag.
  if (event->buttons() & Qt::LeftButton) pick(event->position() + grab_);
}

void HsvPicker::pick(QPointF at) {
  if (dragging_ == Part::none) return;
  const QColor before = color();
  if (dragging_ == Part::area) {
    const QRect area = valueArea();
    saturation_ = std::clamp((at.x() - area.left()) / area.width(), 0.0, 1.0);
    // A pointer outside sticks to the edge; 50 pixels below the top gives 1 - 0.25 = 0.75.
    value_ = 1 - std::clamp((at.y() - area.top()) / area.height(), 0.0, 1.0);
  } else {
    const QRect bar = hueBar();
    // Stays below 1, which is the same red as 0 on the colour circle.
    hue_ = std::clamp((at.x() - bar.left()) / bar.width(), 0.0, 0.9999);
  }
  update();
  // A hue moved under a grey changes no colour.
  if (onChanged && color().rgba() != before.rgba()) onChanged(color());
}
