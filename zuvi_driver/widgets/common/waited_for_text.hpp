#pragma once
// What a wait for the writes on their way to a device waits for, as the
// user reads it: a flow that takes its time for a reason of its own (a
// calibration waits for the key to be pressed, an upload writes a picture
// block by block) by its name, else the changes on their way. For Save and
// Connect, which wait for them before they go out.
#include <QString>

#include "zuvi/api/zuvi_device/device.hpp"

class AppL10n;

QString waitedForText(const zuvi::api::zuvi_device::ZuviDevice& device, const AppL10n& texts);
