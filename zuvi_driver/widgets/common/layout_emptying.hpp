#pragma once
// Empties a layout that is about to be filled anew.
class QLayout;

// Takes every item out of `layout`. Its widgets are hidden and taken out of
// the widget tree at once, and deleted once control is back in the event
// loop: the control whose signal asked for the rebuild may be among them.
void emptyLayout(QLayout* layout);
