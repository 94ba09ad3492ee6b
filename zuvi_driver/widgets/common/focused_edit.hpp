#pragma once
// A field that hands its edit on when it loses the focus (a password, a
// number that waits for Enter, a screen element's text) still holds the
// edit while the user clicks what never takes the focus: the side menu,
// Save, a profile tab, the Back arrow, the window's close button. Whatever
// acts on what the page holds (a save, a page, profile or frame that goes,
// the exit guard's question) first hands the edit on with this.
class QWidget;

// The focused widget of `within`'s window loses the focus, and so hands its
// edit on, then takes the focus back while it still shows (unless the edit
// moved it elsewhere), so that the user types on where they were.
void handOnFocusedEdit(const QWidget* within);
