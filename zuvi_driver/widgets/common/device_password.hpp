#pragma once
// Device passwords (the device's own lock): which texts may be one, and the
// record the lock and unlock operations take.
//
// The library refuses, before sending, a record whose content (the
// characters and the terminating zero the program appends) is not 4 to 32
// bytes long. A password is therefore valid when the library accepts its
// record: 3 to 31 characters, each a printable ASCII character (0x20 to
// 0x7E, one byte each). The dialogs accept exactly these, so nothing the user
// may submit is refused unseen.
#include <QString>

#include "zuvi/api/zuvi_device/structures/string_content.hpp"

namespace device_password {

bool isValid(const QString& password);

// Encoding byte 4 (ASCII), the characters one byte each, then one zero byte.
zuvi::api::zuvi_device::structures::StringContent record(const QString& password);

}  // namespace device_password
