#pragma once
// The device lock dialog: sets or removes the password the device asks for
// when it is plugged in.
#include <QString>
#include <functional>
#include <optional>

#include "zuvi/api/zuvi_device/structures/string_content.hpp"

class QDialog;
class QWidget;

enum class DeviceLockAction {
  submit,  // set the password
  remove,  // remove the password
  cancel,  // do nothing
};

struct DeviceLockResult {
  DeviceLockAction action = DeviceLockAction::cancel;
  std::optional<QString> password;  // only with `submit`

  static DeviceLockResult cancelled() { return {}; }
};

// Opens the dialog over `parent`'s window; `done` is called once with the
// user's choice, with the cancelled result when the dialog is dismissed.
// "Submit" is enabled while the password is valid (device_password::isValid)
// and equal to its confirmation; "Remove Password" always is. Enter in the
// password moves on to the confirmation; Enter in the confirmation submits
// when Submit is enabled. The password leaves the dialog only through `done`.
QDialog* showDeviceLockDialog(QWidget* parent, std::function<void(DeviceLockResult)> done);

// The record lock_device takes for a result: the password's record for a
// submitted non-empty password, the remove record (encoding byte 4, then
// 1, 0, 0, 0, 0) for a removal; nothing for everything else.
std::optional<zuvi::api::zuvi_device::structures::StringContent> deviceLockRecord(const DeviceLockResult& result);
