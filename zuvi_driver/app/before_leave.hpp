#pragma once
// The exit guard: while it is installed, closing the application frame asks
// the user first, and the program exits only on "Confirm". Installed exactly
// while some device has unsaved changes (start-up subscribes to them).
void hookBeforeLeave();
void unhookBeforeLeave();
