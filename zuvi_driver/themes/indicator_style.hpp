#pragma once
// The boxes of check boxes and the rings of radio buttons, those of list and
// menu entries included, drawn like the backup dialog's check boxes: an
// outline in the scheme's on-surface-variant colour when off, the primary
// colour when on (a box filled with its tick, a ring around its dot), the
// on-surface colour at reduced opacity while disabled. The application's
// style (themes/theme_style.hpp) draws every indicator with these, in the
// size the platform's style gives it.
class QPainter;
class QStyleOption;

namespace indicator_style {

void drawCheckBox(const QStyleOption& option, QPainter* painter);
void drawRadioButton(const QStyleOption& option, QPainter* painter);

}  // namespace indicator_style
