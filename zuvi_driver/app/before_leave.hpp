#pragma once
// The exit guard: while it is installed, closing the application frame asks
// the user first, and the program exits only on "Confirm". Installed exactly
// while some device has unsaved changes (start-up subscribes to them); a
// close while a firmware upgrade runs asks the same, whatever is saved.
// While the question is up it says what a close would lose now: when the
// upgrade ends behind it, the unsaved changes, or, with nothing left to
// lose, the question goes and the close goes on.
class QWidget;

void hookBeforeLeave();
void unhookBeforeLeave();
// Installs the guard exactly while some device has unsaved changes, from
// the next change of them on.
void followUnsavedChanges();

// Watches the close requests of the frame's `window` for the guard, for as
// long as the window lives. A close first hands on the edit of the focused
// field (a password left unfinished, say): it may be the first unsaved
// change, which installs the guard. Then the page shown is asked whether it
// may go (a script not yet written asks the user), whether or not the guard
// is installed.
void watchCloseRequests(QWidget* window);
