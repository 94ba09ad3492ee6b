#include "themes/theme_style.hpp"

#include <QApplication>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStyleOptionSlider>

#include "themes/indicator_style.hpp"
#include "themes/scroll_bar_style.hpp"
#include "themes/slider_style.hpp"

void ThemeStyle::install() {
  if (dynamic_cast<ThemeStyle*>(QApplication::style())) return;
  // A fresh instance of the style in use: the application keeps ownership of
  // its own, which it deletes when the new one takes over.
  QApplication::setStyle(new ThemeStyle(QStyleFactory::create(QApplication::style()->name())));
}

int ThemeStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  switch (metric) {
    case PM_ScrollBarExtent: return scroll_bar_style::kThickness;
    case PM_ScrollBarSliderMin: return scroll_bar_style::kMinHandle;
    case PM_SliderThickness: return slider_style::kThickness;
    case PM_SliderLength:
    case PM_SliderControlThickness: return slider_style::kThumbSide;
    default: break;
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

QRect ThemeStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                 const QWidget* widget) const {
  if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
    if (control == CC_ScrollBar) return scroll_bar_style::subControlRect(*slider, sub);
    if (control == CC_Slider) return slider_style::subControlRect(*slider, sub);
  }
  return QProxyStyle::subControlRect(control, option, sub, widget);
}

void ThemeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const {
  if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
    if (control == CC_ScrollBar) return scroll_bar_style::draw(*slider, painter);
    if (control == CC_Slider) return slider_style::draw(*slider, painter);
  }
  QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
  switch (element) {
    case PE_IndicatorCheckBox:
    case PE_IndicatorItemViewItemCheck: return indicator_style::drawCheckBox(*option, painter);
    case PE_IndicatorRadioButton: return indicator_style::drawRadioButton(*option, painter);
    default: break;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ThemeStyle::polish(QWidget* widget) {
  QProxyStyle::polish(widget);
  // A scroll bar's handle darkens under the pointer.
  if (qobject_cast<QScrollBar*>(widget)) widget->setAttribute(Qt::WA_Hover);
}
