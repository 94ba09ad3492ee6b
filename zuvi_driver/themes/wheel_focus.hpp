#pragma once
// The wheel scrolls the page and never changes a setting. Over a control
// whose value the wheel would change (a drop-down, a spin box, a slider) it
// goes on to what holds the control, the page's scroll area, whether the
// control has the focus or not: a control keeps the focus after a click or
// a choice, and the scrolling page then slides it under the pointer. Such a
// control changes by click, its list and keys; nor does the wheel give it
// the focus. Inside a drop-down's open list the wheel scrolls the list.
//
// The application's style applies this to every control it polishes, so
// every page gets it. Scroll bars, and widgets whose job is the wheel (a
// zoomable canvas, the layer strip while it can move sideways), are not
// such controls.
class QWidget;

namespace wheel_focus {

// Makes the wheel pass over `widget` when it is one of the controls above;
// leaves any other widget as it is.
void guard(QWidget* widget);
// Undoes guard (the style lets go of the widget).
void release(QWidget* widget);

}  // namespace wheel_focus
