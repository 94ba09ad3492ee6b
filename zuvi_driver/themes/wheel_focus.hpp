#pragma once
// The wheel scrolls the page; it changes a setting only where the user
// chose to. A control whose value the wheel would change (a drop-down, a
// spin box, a slider) takes the wheel only once it has the focus, from a
// click or the Tab key; until then the wheel goes on to what holds it, the
// page's scroll area. Nor does the wheel alone give such a control the
// focus.
//
// The application's style applies this to every control it polishes, so
// every page gets it. Scroll bars, and widgets whose job is the wheel (a
// zoomable canvas, the layer strip), are not such controls.
class QWidget;

namespace wheel_focus {

// Makes `widget` take the wheel only while focused, when it is one of the
// controls above; leaves any other widget as it is.
void guard(QWidget* widget);
// Undoes guard (the style lets go of the widget).
void release(QWidget* widget);

}  // namespace wheel_focus
