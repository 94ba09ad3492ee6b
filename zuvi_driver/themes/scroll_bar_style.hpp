#pragma once
// The program's one scroll bar, for every scrolling view and pop-up list: a
// slim rounded handle in the scheme's outline colours over a clear track,
// without arrows. It is a style over the application's own, made the
// application's style by install(); the handle reads its colours from the
// active theme when it paints, so a theme change needs only the repaint it
// brings anyway (no style sheet, which would pin the palettes of the widgets
// it styles).
#include <QProxyStyle>

class ScrollBarStyle final : public QProxyStyle {
 public:
  // The bar's thickness and the shortest its handle gets.
  static constexpr int kThickness = 8;
  static constexpr int kMinHandle = 32;

  // Makes the application's style this one, over the style it had; does
  // nothing when it is this one already.
  static void install();

  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
  void polish(QWidget* widget) override;
  using QProxyStyle::polish;

 private:
  using QProxyStyle::QProxyStyle;
};
