#pragma once
// Keeps the keyboard focus, and with it the page's scroll, where the user
// left them when a page rebuilds the part that held the focus.
//
// A page often answers a choice by building a part anew (the rows of a
// panel after a mode is chosen, an editor's whole column): the part that
// held the focused control is hidden, or deleted and replaced. Hidden, the
// toolkit hands the focus to the next control in the tab chain, anywhere in
// the window, and a scroll area scrolls to show it; deleted, it leaves the
// window no focus at all. Either way the next key press lands elsewhere
// (Space opens nothing, Tab goes to the frame's Back arrow).
//
// Instead, the focus goes to the nearest part still shown that held the one
// that went, without scrolling, and on to the control's replacement when
// one shows there before the user does anything else: a control of the same
// class with the same named parts around it, up to that part, each standing
// where its forerunner stood among the parts of its class and name (in a
// list of rows alike, the same row). Which parts a deletion took is known
// only once it is over: a replacement built at once takes the focus then.
// A stack that shows another page meanwhile (a page that reads its content
// again shows its loading page) hands the focus to that page: the
// replacement still takes it once it shows.
//
// One application-wide event filter, installed with the application's style.

namespace focus_keeper {

// Installs the filter on the application; again does nothing.
void install();

}  // namespace focus_keeper
