#pragma once
// The application's style: the platform's own, with every control the
// toolkit draws taking its colours from the active scheme. Each kind is
// drawn by a file of its own:
// - the program's one scroll bar (scroll_bar_style)
// - sliders (slider_style)
// - check boxes and radio buttons (indicator_style)
// - pop-ups: menus and drop-down lists (popup_style)
// - closed drop-downs (combo_box_style)
// - flat tool buttons (tool_button_style)
// The parts read the active theme when they paint, so a theme change needs
// only the repaint it brings anyway; no style sheet, which would pin the
// palettes of the widgets it styles.
// A pop-up, a window of its own, takes its palette when it is polished
// (see polish).
// The style also sees to it that nothing changes or moves under the user's
// hand: the wheel over a control scrolls the page, focused or not
// (wheel_focus), and a part rebuilt while it held the focus, hidden or
// deleted, gives it to its replacement instead of sending the page's scroll
// after the next control or leaving the window none (focus_keeper), and a
// press on a slider's track puts its thumb there (slider_track_press).
#include <QProxyStyle>

class ThemeStyle final : public QProxyStyle {
 public:
  // Makes the application's style this one, over the style it had, and
  // installs the focus keeper; does nothing when it is this one already.
  static void install();

  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  // Also makes the wheel scroll the page over a drop-down, spin box or
  // slider (wheel_focus) and a press on a slider's track bring its thumb
  // there (slider_track_press).
  void polish(QWidget* widget) override;
  void unpolish(QWidget* widget) override;
  using QProxyStyle::polish;
  using QProxyStyle::unpolish;

 private:
  using QProxyStyle::QProxyStyle;
};
