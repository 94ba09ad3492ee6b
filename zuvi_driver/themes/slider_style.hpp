#pragma once
// Every slider of the program, drawn like the ambient page's range slider: a
// slim rounded track in the scheme's highest surface, the part from the
// minimum to the thumb and the round thumb in the primary colour (the
// outline colour while disabled), and a state layer around the thumb while
// it is under the pointer, held, or has the keyboard's focus. The
// application's style (themes/theme_style.hpp) draws every slider with these.
#include <QRect>
#include <QStyle>

class QPainter;
class QStyleOptionSlider;

namespace slider_style {

inline constexpr int kThumbRadius = 9;
inline constexpr int kTrackHeight = 4;
// The state layer's width around the thumb.
inline constexpr int kHalo = 4;
// The thumb's extent along the track, and the slider's across it.
inline constexpr int kThumbSide = 2 * kThumbRadius;
inline constexpr int kThickness = 2 * (kThumbRadius + kHalo);

// The groove is the stretch the thumb travels over, its ends kept clear
// for the state layer; the handle is the thumb's square.
QRect subControlRect(const QStyleOptionSlider& slider, QStyle::SubControl sub);
void draw(const QStyleOptionSlider& slider, QPainter* painter);

}  // namespace slider_style
