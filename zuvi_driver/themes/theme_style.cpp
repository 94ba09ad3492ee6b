/*
 * Wraps a fresh copy of the platform's style and answers Qt's questions about size, layout and
 * painting for the controls the program draws itself. Each override picks out its cases by the
 * element asked for, the type of the option and at times the widget, hands them to the matching
 * style namespace, and passes the rest to QProxyStyle. install puts the style in place once, after
 * which polish and unpolish attach and detach the behaviour that goes with it.
 */
#include "themes/theme_style.hpp"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStyleOptionSlider>

#include "themes/combo_box_style.hpp"
#include "themes/focus_keeper.hpp"
#include "themes/indicator_style.hpp"
#include "themes/popup_style.hpp"
#include "themes/scroll_bar_style.hpp"
#include "themes/slider_style.hpp"
#include "themes/slider_track_press.hpp"
#include "themes/themes.hpp"
#include "themes/tool_button_style.hpp"
#include "themes/wheel_focus.hpp"

namespace {

// False for a null widget too, so a request made without a widget gets the platform's answer.
bool isMenu(const QWidget* widget) { return qobject_cast<const QMenu*>(widget) != nullptr; }

// Inside a pop-up window, or one itself.
bool inPopup(const QWidget* widget) { return widget && popup_style::isPopup(widget->window()); }

}  // namespace

void ThemeStyle::install() {
  focus_keeper::install();
  // Themes::apply comes through here at each theme change; without this check each one would
  // replace the application's style again.
  if (dynamic_cast<ThemeStyle*>(QApplication::style())) return;
  // A fresh instance of the style in use: the application keeps ownership of
  // its own, which it deletes when the new one takes over.
  QApplication::setStyle(new ThemeStyle(QStyleFactory::create(QApplication::style()->name())));
}

int ThemeStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  switch (metric) {
    case PM_ScrollBarExtent: return scroll_bar_style::kThickness;
    case PM_ScrollBarSliderMin: return scroll_bar_style::kMinHandle;
    // Across the slider: the thumb's 18 plus 4 on both sides for the state layer, 26 in all.
    case PM_SliderThickness: return slider_style::kThickness;
    case PM_SliderLength:
    case PM_SliderControlThickness: return slider_style::kThumbSide;
    // The menu metrics change for a QMenu alone; anything else that asks for them keeps the
    // platform's values.
    case PM_MenuVMargin:
      if (isMenu(widget)) return popup_style::kMenuMargin;
      break;
    case PM_MenuHMargin:
      if (isMenu(widget)) return 0;  // entries reach the outline
      break;
    case PM_MenuPanelWidth:
      if (isMenu(widget)) return 1;  // the outline
      break;
    default: break;
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize ThemeStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                   const QWidget* widget) const {
  // Worked out first, as menuEntrySize starts from the platform's size for the entry.
  const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
  const auto* entry = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (type == CT_MenuItem && entry && isMenu(widget)) return popup_style::menuEntrySize(*entry, base);
  return base;
}

QRect ThemeStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                 const QWidget* widget) const {
  // Qt uses this option type for dials as well, so the control is checked too, and a dial falls
  // through to the platform. Sliders and scroll bars must get the same rectangles here as when
  // they are drawn, since Qt finds the part under the mouse through this method.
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
  // An editable drop-down holds a line edit and is left to the platform. The arrow's place is
  // asked of this style, so it matches the layout the widget gets.
  if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
      combo && control == CC_ComboBox && !combo->editable)
    return combo_box_style::drawFrame(*combo, subControlRect(control, option, SC_ComboBoxArrow, widget), painter);
  QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
  switch (element) {
    case PE_IndicatorCheckBox:
    case PE_IndicatorItemViewItemCheck: return indicator_style::drawCheckBox(*option, painter);
    case PE_IndicatorRadioButton: return indicator_style::drawRadioButton(*option, painter);
    case PE_PanelButtonTool:
      // Only a tool button with auto-raise is drawn flat; others keep the platform's panel.
      if (option->state & State_AutoRaise) return tool_button_style::drawFlatPanel(*option, painter);
      break;
    case PE_PanelMenu: return popup_style::drawPanel(*option, painter);
    case PE_FrameMenu: return popup_style::drawOutline(*option, painter);
    case PE_Frame:
      // A pop-up's frame, or that of the list that fills it, is its outline.
      if (inPopup(widget)) return popup_style::drawOutline(*option, painter);
      break;
    default: break;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ThemeStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
  if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
      combo && element == CE_ComboBoxLabel && !combo->editable) {
    // The cast gives null when something other than a QComboBox is painting; the label then counts
    // as having a choice. An index below 0 means that nothing is chosen.
    const auto* box = qobject_cast<const QComboBox*>(widget);
    const QStyleOptionComboBox label = combo_box_style::labelOption(*combo, box && box->currentIndex() < 0);
    QProxyStyle::drawControl(element, &label, painter, widget);
    return;
  }
  if (element == CE_MenuEmptyArea) {
    painter->fillRect(option->rect, Themes::active().colors.surfaceContainer);
    return;
  }
  if (const auto* entry = qstyleoption_cast<const QStyleOptionMenuItem*>(option); entry && element == CE_MenuItem) {
    // Only text entries of a real QMenu are drawn whole by popup_style. Other entries, and those
    // painted for another kind of widget, take the two steps below.
    if (isMenu(widget) && popup_style::isTextEntry(*entry)) return popup_style::drawTextEntry(*entry, painter);
    // The state layer here; the platform's style draws the rest as for an
    // entry that is not under the pointer.
    popup_style::drawEntryLayer(*entry, painter);
    // A copy, since the caller's option is const. With State_Selected cleared, the platform's
    // style does not paint its own highlight over the layer just drawn.
    QStyleOptionMenuItem rest(*entry);
    rest.state &= ~State_Selected;
    QProxyStyle::drawControl(element, &rest, painter, widget);
    return;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

void ThemeStyle::polish(QWidget* widget) {
  // Qt polishes a widget before it is first shown, so widgets made later get all of this without a
  // call from their page. The platform's part runs first, so that what is set below has the last
  // word.
  QProxyStyle::polish(widget);
  // A scroll bar's handle darkens under the pointer.
  if (qobject_cast<QScrollBar*>(widget)) widget->setAttribute(Qt::WA_Hover);
  // A pop-up, a window of its own, takes the scheme's pop-up palette
  // (Themes::apply gives it again when the theme changes).
  if (popup_style::takesPalette(widget)) widget->setPalette(popup_style::paletteOf(Themes::active()));
  // Called for widgets of every kind: the guard for sliders checks the type itself. Polishing a
  // slider twice does no harm there, as Qt keeps an event filter installed once.
  wheel_focus::guard(widget);
  slider_track_press::guard(widget);
}

void ThemeStyle::unpolish(QWidget* widget) {
  // The reverse of polish: the guards go first, then the platform's style lets go of the widget.
  wheel_focus::release(widget);
  slider_track_press::release(widget);
  QProxyStyle::unpolish(widget);
}
