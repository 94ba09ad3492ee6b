/*
 * Computes where the parts of a scroll bar lie and paints its handle. Drawing asks subControlRect
 * for the handle, so the geometry is decided in one place and the painted handle follows it. Both
 * work along either orientation from the option alone.
 */
#include "themes/scroll_bar_style.hpp"

#include <QPainter>
#include <QStyleOptionSlider>
#include <algorithm>

#include "themes/themes.hpp"

namespace {

// The handle is inset this much from the bar's long edges.
constexpr int kHandleInset = 1;
constexpr double kDisabledThumbOpacity = 0.12;

}  // namespace

namespace scroll_bar_style {

QRect subControlRect(const QStyleOptionSlider& bar, QStyle::SubControl sub) {
  const QRect track = bar.rect;
  const bool horizontal = bar.orientation == Qt::Horizontal;
  const int length = horizontal ? track.width() : track.height();
  // Widened to 64 bits because the difference of two ints, and the product of length and page step
  // below, can overflow an int.
  const qint64 range = qint64(bar.maximum) - bar.minimum;
  // The handle takes the page's share of the content: a length of 200 with a range of 300 and a
  // page step of 100 gives 200 * 100 / 400 = 50.
  int handle = range > 0 ? int(qint64(length) * bar.pageStep / (range + bar.pageStep)) : length;
  // On a track shorter than kMinHandle the lower bound drops to the track's length, since
  // std::clamp needs its lower bound not above its upper.
  handle = std::clamp(handle, std::min(length, kMinHandle), length);
  // The handle travels over what it leaves free: with length 200 and handle 50, position 150 of 0
  // to 300 starts it at 75.
  const int start =
      QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition, length - handle, bar.upsideDown);
  const auto span = [&](int from, int size) {
    return horizontal ? QRect(track.x() + from, track.y(), size, track.height())
                      : QRect(track.x(), track.y() + from, track.width(), size);
  };
  switch (sub) {
    case QStyle::SC_ScrollBarGroove: return track;
    case QStyle::SC_ScrollBarSlider: return span(start, handle);
    case QStyle::SC_ScrollBarSubPage: return span(0, start);
    case QStyle::SC_ScrollBarAddPage: return span(start + handle, length - start - handle);
    // Arrow buttons and other parts get an empty rect.
    default: return {};
  }
}

void draw(const QStyleOptionSlider& bar, QPainter* painter) {
  if (bar.minimum == bar.maximum) return;  // nothing to scroll: the clear track only
  const auto& colors = Themes::active().colors;
  // The pointer has to be on the handle itself; over the track alone the handle keeps its quieter
  // colour.
  const bool grabbed = (bar.activeSubControls & QStyle::SC_ScrollBarSlider) &&
                       (bar.state & (QStyle::State_MouseOver | QStyle::State_Sunken));
  QColor ink = grabbed ? colors.outline : colors.outlineVariant;
  if (!(bar.state & QStyle::State_Enabled)) ink = withOpacity(colors.onSurface, kDisabledThumbOpacity);
  QRectF handle = subControlRect(bar, QStyle::SC_ScrollBarSlider);
  handle = bar.orientation == Qt::Horizontal ? handle.adjusted(0, kHandleInset, 0, -kHandleInset)
                                             : handle.adjusted(kHandleInset, 0, -kHandleInset, 0);
  // Half the shorter side makes the ends half circles.
  const double radius = std::min(handle.width(), handle.height()) / 2;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(ink);
  painter->drawRoundedRect(handle, radius, radius);
  painter->restore();
}

}  // namespace scroll_bar_style
