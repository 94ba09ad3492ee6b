/*
 * Draws a key's travel as a bar that grows downward from the top, once as a translucent overlay on
 * a drawn key and once as a standalone widget. Both turn travel into a filled share through fill
 * and take their colour from travelColor. The overlay reads the shared live values each time it is
 * painted, while the widget keeps the last numbers given to setTravel and repaints from those.
 */
#include "pages/analog_key/analog_key_indicator.hpp"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"

namespace {

constexpr int kTravelBarWidth = 10;
constexpr int kTravelBarHeight = 160;
// The key bars let the key's label show through.
constexpr double kKeyBarOpacity = 0.5;

// A stroke of 0 gives an empty bar instead of a division by zero. Travel 1000 of stroke 4000 gives
// 0.25, and travel past the stroke stays at 1.
double fill(int travelUm, int strokeUm) { return strokeUm > 0 ? std::clamp(double(travelUm) / strokeUm, 0.0, 1.0) : 0; }

}  // namespace

// The tertiary accent reads on the keys in both brightnesses.
QColor travelColor(const ColorScheme& colors, bool pressed) {
  return pressed ? colors.tertiaryFixedDim : colors.tertiary;
}

AnalogKeyIndicatorOverlay::AnalogKeyIndicatorOverlay(std::shared_ptr<const LiveTravelValues> values, int key,
                                                     int strokeUm)
    : values_(std::move(values)), key_(key), strokeUm_(strokeUm) {}

void AnalogKeyIndicatorOverlay::paint(QPainter& painter, const KeyOverlayContext& context) const {
  // The travel list may be shorter than the key index, or still empty. A negative key becomes a
  // huge index and is turned away here too.
  if (std::size_t(key_) >= values_->travelUm.size()) return;
  const double part = fill(values_->travelUm[std::size_t(key_)], strokeUm_);
  if (part <= 0) return;
  QRectF bar = context.box;
  bar.setHeight(bar.height() * part);
  painter.fillRect(bar, withOpacity(travelColor(context.colors, values_->isPressed(key_)), kKeyBarOpacity));
}

AnalogKeyIndicator::AnalogKeyIndicator(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("travelBar"));
  setFixedSize(sizeHint());
}

QSize AnalogKeyIndicator::sizeHint() const { return {kTravelBarWidth + 2 * ui::kSpaceS, kTravelBarHeight}; }

void AnalogKeyIndicator::setTravel(int travelUm, int strokeUm, bool pressed) {
  if (travelUm == travelUm_ && strokeUm == strokeUm_ && pressed == pressed_) return;
  travelUm_ = travelUm;
  strokeUm_ = strokeUm;
  pressed_ = pressed;
  update();
}

void AnalogKeyIndicator::paintEvent(QPaintEvent*) {
  const ColorScheme& colors = Themes::active().colors;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset centres the one-pixel pen on whole pixels, inside the widget.
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(colors.outline, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(frame, ui::kRadiusM, ui::kRadiusM);
  const QRectF track((width() - kTravelBarWidth) / 2.0, ui::kSpaceS, kTravelBarWidth, height() - 2.0 * ui::kSpaceS);
  QPainterPath clip;
  clip.addRoundedRect(track, kTravelBarWidth / 2.0, kTravelBarWidth / 2.0);
  // Set only after the frame is drawn, since the clip would cut the frame away.
  painter.setClipPath(clip);
  painter.fillRect(track, colors.surfaceContainerHighest);
  QRectF filled = track;
  filled.setHeight(track.height() * fill(travelUm_, strokeUm_));
  painter.fillRect(filled, travelColor(colors, pressed_));
}
