#pragma once
// What a wait for the work on its way to a device waits for, as the user
// reads it: a job that takes its time for a reason of its own (a
// calibration waits for the key to be pressed, an upload writes a picture
// block by block) by its name, else the changes on their way. For Save,
// Connect, a profile pick and a backup, which wait for it before they go
// out.
#include <QString>

class AppL10n;
class DeviceJob;
class DeviceWork;

// A wait that is on the line itself (a backup, which a profile pick waits
// for in turn) gives its own job as `waiting`: it does not wait for that.
QString waitedForText(const DeviceWork& work, const AppL10n& texts, const DeviceJob* waiting = nullptr);
