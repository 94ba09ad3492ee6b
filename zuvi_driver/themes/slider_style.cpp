/*
 * Lays out and paints a slider from its style option alone, keeping nothing between calls.
 * subControlRect turns the range and position into rectangles, and draw asks it for the same
 * groove and thumb before painting, so what is painted covers the square that is reported as the
 * handle. Two small helpers hide the orientation from the layout, and the colours are read from
 * the active theme at each paint.
 */
#include "themes/slider_style.hpp"

#include <QPainter>
#include <QStyleOptionSlider>

#include "themes/color_scheme.hpp"
#include "themes/themes.hpp"

namespace {

// `rect`'s extent along the slider.
int along(const QStyleOptionSlider& slider, const QRect& rect) {
  return slider.orientation == Qt::Horizontal ? rect.width() : rect.height();
}

// The span [from, from + length) along the slider, over its whole breadth.
QRect stretch(const QStyleOptionSlider& slider, int from, int length) {
  const QRect& r = slider.rect;
  return slider.orientation == Qt::Horizontal ? QRect(r.x() + from, r.y(), length, r.height())
                                              : QRect(r.x(), r.y() + from, r.width(), length);
}

}  // namespace

namespace slider_style {

QRect subControlRect(const QStyleOptionSlider& slider, QStyle::SubControl sub) {
  const QRect groove = stretch(slider, kHalo, along(slider, slider.rect) - 2 * kHalo);
  if (sub == QStyle::SC_SliderGroove) return groove;
  // Parts this slider does not have, such as tick marks, get an empty rectangle.
  if (sub != QStyle::SC_SliderHandle) return {};
  // The offset is that of the thumb's near edge, so the travel is the groove less one thumb. A
  // horizontal slider 200 wide has a groove of 192 starting at 4 and a travel of 174; position 50
  // of 0 to 100 gives 87, so the thumb starts at 91 and is centred on 100.
  const int at = QStyle::sliderPositionFromValue(slider.minimum, slider.maximum, slider.sliderPosition,
                                                 along(slider, groove) - kThumbSide, slider.upsideDown);
  QRect thumb(0, 0, kThumbSide, kThumbSide);
  // QRect::center rounds down for an even size, hence the + 1: at a thickness of 26 the centre is
  // 12 and the thumb takes 4 to 21, leaving 4 free on both sides for the state layer.
  if (slider.orientation == Qt::Horizontal)
    thumb.moveTo(groove.x() + at, slider.rect.center().y() - kThumbRadius + 1);
  else
    thumb.moveTo(slider.rect.center().x() - kThumbRadius + 1, groove.y() + at);
  return thumb;
}

void draw(const QStyleOptionSlider& slider, QPainter* painter) {
  const auto& colors = Themes::active().colors;
  const bool enabled = slider.state & QStyle::State_Enabled;
  const bool horizontal = slider.orientation == Qt::Horizontal;
  const QColor active = enabled ? colors.primary : colors.outline;
  // As a QRectF the thumb has an exact centre: one that takes 4 to 21 is centred on 13, where
  // QRect::center would give 12 and put the track and circles off the middle.
  const QRectF thumb = subControlRect(slider, QStyle::SC_SliderHandle);
  const QRectF groove = subControlRect(slider, QStyle::SC_SliderGroove);
  // The track runs between the thumb's centres at the two ends.
  const QRectF track = horizontal ? QRectF(groove.left() + kThumbRadius, thumb.center().y() - kTrackHeight / 2.0,
                                           groove.width() - kThumbSide, kTrackHeight)
                                  : QRectF(thumb.center().x() - kTrackHeight / 2.0, groove.top() + kThumbRadius,
                                           kTrackHeight, groove.height() - kThumbSide);
  // The minimum's end: the track's start unless the slider runs the other way.
  const QPointF minimumEnd = slider.upsideDown ? track.bottomRight() : track.topLeft();
  // With upsideDown the minimum's end can lie beyond the thumb, which makes the extent negative;
  // normalized swaps the edges, so one expression serves both directions.
  const QRectF filled = horizontal ? QRectF(QPointF(minimumEnd.x(), track.top()),
                                            QPointF(thumb.center().x(), track.bottom()))
                                         .normalized()
                                   : QRectF(QPointF(track.left(), minimumEnd.y()),
                                            QPointF(track.right(), thumb.center().y()))
                                         .normalized();

  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(colors.surfaceContainerHighest);
  painter->drawRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);
  painter->setBrush(active);
  painter->drawRect(filled);

  const bool held = (slider.activeSubControls & QStyle::SC_SliderHandle) && (slider.state & QStyle::State_Sunken);
  const bool hovered =
      (slider.activeSubControls & QStyle::SC_SliderHandle) && (slider.state & QStyle::State_MouseOver);
  // Focus alone is not enough: a slider focused by a click shows no layer once the pointer has
  // left it.
  const bool keyboardFocus =
      (slider.state & QStyle::State_HasFocus) && (slider.state & QStyle::State_KeyboardFocusChange);
  if (enabled && (held || hovered || keyboardFocus)) {
    painter->setBrush(withOpacity(colors.primary, held || keyboardFocus ? kStatePressedOpacity : kStateHoverOpacity));
    painter->drawEllipse(thumb.center(), kThumbRadius + kHalo, kThumbRadius + kHalo);
  }
  // The thumb comes last, over the filled part's end and the middle of the state layer.
  painter->setBrush(active);
  painter->drawEllipse(thumb.center(), kThumbRadius, kThumbRadius);
  painter->restore();
}

}  // namespace slider_style
