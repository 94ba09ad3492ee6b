#pragma once
// The program's one scroll bar, for every scrolling view and pop-up list: a
// slim rounded handle in the scheme's outline colours over a clear track,
// without arrows. The application's style (themes/theme_style.hpp) draws
// every scroll bar with these.
#include <QRect>
#include <QStyle>

class QPainter;
class QStyleOptionSlider;

namespace scroll_bar_style {

// The bar's thickness and the shortest its handle gets.
inline constexpr int kThickness = 8;
inline constexpr int kMinHandle = 32;

// The whole bar is the track: no arrows at its ends.
QRect subControlRect(const QStyleOptionSlider& bar, QStyle::SubControl sub);
void draw(const QStyleOptionSlider& bar, QPainter* painter);

}  // namespace scroll_bar_style
