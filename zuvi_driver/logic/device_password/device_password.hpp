#pragma once
// Device passwords (the device's own lock): which texts may be one, and the
// record the lock and unlock operations take.
//
// A password is 4 to 32 printable ASCII characters (0x20 to 0x7E, one byte
// each): what the device keeps, and what the library sends (the characters
// and the terminating zero the program appends). The dialogs accept exactly
// these, so nothing the user may submit is refused unseen.
#include <QString>

#include "zuvi/api/zuvi_device/structures/string_content.hpp"

namespace device_password {

bool isValid(const QString& password);

// Encoding byte 4 (ASCII), the characters one byte each, then one zero byte.
zuvi::api::zuvi_device::structures::StringContent record(const QString& password);

}  // namespace device_password
