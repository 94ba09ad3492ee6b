#pragma once
// Flat tool buttons (the icon buttons of the app bar and the pages): no
// panel at rest, and under the pointer or held a round state layer in the
// scheme's on-surface-variant colour, the colour of their icons. The
// application's style (themes/theme_style.hpp) draws their panels with this.
class QPainter;
class QStyleOption;

namespace tool_button_style {

// The panel of a flat tool button (one with QStyle::State_AutoRaise).
void drawFlatPanel(const QStyleOption& option, QPainter* painter);

}  // namespace tool_button_style
