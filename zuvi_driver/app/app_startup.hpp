#pragma once
// The program's start-up, in its fixed order, one printed line per step.
#include <QWidget>
#include <functional>

#include "zuvi/runtime/task.hpp"

// Whether the program refuses to run beside another running copy of itself.
// The installed program does; a test harness that runs several programs side
// by side against emulated devices does not.
enum class InstanceRule { single, any };

// The whole program: toolkit, start-up, event loop. `whenShown` (for a
// harness that runs the program) gets the window once it is shown. Under
// InstanceRule::single a second copy asks the running one to bring its window
// to the front and ends before the device library starts (telling the user in
// a message box only when the running copy does not answer).
int runZuviDriver(int argc, char* argv[], std::function<void(QWidget*)> whenShown = {},
                  InstanceRule instances = InstanceRule::any);

// Everything after the toolkit is up: the device library and its log sink,
// the settings, the device list, the lifecycle observer, the theme colour,
// the exit guard and the application frame. Never blocks: the task completes
// on the UI thread with the window shown (the frame, or the fallback page
// when there is no HID access).
zuvi::runtime::Task<QWidget*> startApp();
