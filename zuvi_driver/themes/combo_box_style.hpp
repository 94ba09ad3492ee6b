#pragma once
// A closed drop-down the toolkit draws (one that is not a field of the
// program's own, widgets/common/dropdowns.hpp), drawn like those fields:
// an outline in the scheme's outline colour (on-surface under the pointer,
// primary and thicker with the focus, faint while disabled) around the
// chosen entry in the on-surface colour and an arrow in on-surface-variant.
// The application's style (themes/theme_style.hpp) draws every drop-down
// that is not editable with these, in the platform style's geometry.
class QPainter;
class QRect;
class QStyleOptionComboBox;

namespace combo_box_style {

// The outline around `option`'s rect and the arrow in `arrow`.
void drawFrame(const QStyleOptionComboBox& option, const QRect& arrow, QPainter* painter);
// The colours to draw the chosen entry with: on-surface, unless the
// drop-down shows its placeholder, whose colour it set already.
QStyleOptionComboBox labelOption(const QStyleOptionComboBox& option, bool placeholder);

}  // namespace combo_box_style
