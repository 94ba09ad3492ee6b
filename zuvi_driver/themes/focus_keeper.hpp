#pragma once
// Keeps the keyboard focus, and with it the page's scroll, where the user
// left them when a page rebuilds the part that held the focus.
//
// A page often answers a choice by building a part anew (the rows of a
// panel after a mode is chosen): the focused control is hidden and the
// toolkit hands the focus to the next control in the tab chain, anywhere in
// the window, and a scroll area scrolls to show it. The page jumps and the
// next key press lands elsewhere (Space on the frame's Back arrow).
//
// Instead, the focus goes to the nearest part still shown that held the
// hidden one, without scrolling; when a control of the same name shows in
// that part before the user does anything else (the rebuilt part's
// replacement of the control), the focus moves on to it.
//
// One application-wide event filter, installed with the application's style.

namespace focus_keeper {

// Installs the filter on the application; again does nothing.
void install();

}  // namespace focus_keeper
