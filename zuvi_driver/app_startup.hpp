#pragma once
// The program's start-up, in its fixed order, one printed line per step.
#include <QWidget>

#include "zuvi/runtime/task.hpp"

// The whole program: toolkit, start-up, event loop.
int runZuviDriver(int argc, char* argv[]);

// Everything after the toolkit is up: the device library and its log sink,
// the settings, the device list, the lifecycle observer, the theme colour,
// the exit guard and the application frame. Never blocks: the task completes
// on the UI thread with the window shown (the frame, or the fallback page
// when there is no HID access).
zuvi::runtime::Task<QWidget*> startApp();
