#pragma once
// The program's end, once its event loop has stopped: the window goes at
// once, and with it every flow that only serves it (they wait with one of
// its objects as receiver); the writes still on their way to the devices
// are answered, with the window gone, for as long as each device keeps
// answering (within the library's reply limit of its last answer), while a
// small window shows what is left and, for a device that stopped answering,
// what was not written; then the program detaches from the devices. The
// user's language holds throughout (ProgramLanguage outlives this).
class QWidget;

void endProgram(QWidget* window);
