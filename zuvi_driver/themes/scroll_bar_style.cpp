#include "themes/scroll_bar_style.hpp"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <algorithm>

#include "themes/themes.hpp"

namespace {

// The handle is inset this much from the bar's long edges.
constexpr int kHandleInset = 1;
constexpr double kDisabledOpacity = 0.12;

}  // namespace

void ScrollBarStyle::install() {
  if (dynamic_cast<ScrollBarStyle*>(QApplication::style())) return;
  // A fresh instance of the style in use: the application keeps ownership of
  // its own, which it deletes when the new one takes over.
  QApplication::setStyle(new ScrollBarStyle(QStyleFactory::create(QApplication::style()->name())));
}

int ScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  switch (metric) {
    case PM_ScrollBarExtent: return kThickness;
    case PM_ScrollBarSliderMin: return kMinHandle;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

QRect ScrollBarStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                     const QWidget* widget) const {
  const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (control != CC_ScrollBar || !bar) return QProxyStyle::subControlRect(control, option, sub, widget);
  // The whole bar is the track: no arrows at its ends.
  const QRect track = bar->rect;
  const bool horizontal = bar->orientation == Qt::Horizontal;
  const int length = horizontal ? track.width() : track.height();
  const qint64 range = qint64(bar->maximum) - bar->minimum;
  int handle = range > 0 ? int(qint64(length) * bar->pageStep / (range + bar->pageStep)) : length;
  handle = std::clamp(handle, std::min(length, kMinHandle), length);
  const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - handle,
                                            bar->upsideDown);
  const auto span = [&](int from, int size) {
    return horizontal ? QRect(track.x() + from, track.y(), size, track.height())
                      : QRect(track.x(), track.y() + from, track.width(), size);
  };
  switch (sub) {
    case SC_ScrollBarGroove: return track;
    case SC_ScrollBarSlider: return span(start, handle);
    case SC_ScrollBarSubPage: return span(0, start);
    case SC_ScrollBarAddPage: return span(start + handle, length - start - handle);
    default: return {};
  }
}

void ScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                        QPainter* painter, const QWidget* widget) const {
  const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (control != CC_ScrollBar || !bar) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  if (bar->minimum == bar->maximum) return;  // nothing to scroll: the clear track only
  const auto& colors = Themes::active().colors;
  const bool grabbed = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
  QColor ink = grabbed ? colors.outline : colors.outlineVariant;
  if (!(bar->state & State_Enabled)) ink = withOpacity(colors.onSurface, kDisabledOpacity);
  QRectF handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
  handle = bar->orientation == Qt::Horizontal ? handle.adjusted(0, kHandleInset, 0, -kHandleInset)
                                              : handle.adjusted(kHandleInset, 0, -kHandleInset, 0);
  const double radius = std::min(handle.width(), handle.height()) / 2;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(ink);
  painter->drawRoundedRect(handle, radius, radius);
  painter->restore();
}

void ScrollBarStyle::polish(QWidget* widget) {
  QProxyStyle::polish(widget);
  // The handle darkens under the pointer.
  if (qobject_cast<QScrollBar*>(widget)) widget->setAttribute(Qt::WA_Hover);
}
