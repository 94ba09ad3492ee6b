#pragma once
// The program's reusable pop-ups. Each opens over `parent`'s window and
// answers through its callback later; the UI thread never waits for it.
// Nothing (std::nullopt) means the user cancelled.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "widgets/common/text_input_filter.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/result.hpp"
#include "zuvi/runtime/task.hpp"

class QDialog;
class QWidget;

// Waits for one key press of the keyboard usage page, as a small box in the
// middle of the window (not a modal dialog: the rest of the window stays
// usable). The key is the physical key (its place, not the layout's
// character): 0x70000 + its usage id, e.g. 0x70004 for the key A. "OK"
// answers the last key pressed (`initialKey` when none was); "Cancel", a
// mouse button released outside the box or a wheel turn answer nothing.
// Returns the box.
QWidget* showTransparentKeyCapturer(QWidget* parent, int initialKey, std::function<void(std::optional<int>)> done);

// One line of text: "OK" answers the field's text (also an empty one) where
// it differs from `initialText`; "OK" on the text as filled in, and
// cancelling, answer nothing. `filters` apply to every edit.
QDialog* showTextFieldDialog(QWidget* parent, const QString& title, const QString& initialText,
                             std::vector<TextInputFilter> filters, std::function<void(std::optional<QString>)> done);

// The password prompt of a locked device. "Unlock" (or Enter) is enabled
// while the password is valid (device_password::isValid) and sends it with
// `attempt`, the device's unlock operation; the dialog stays open until the
// device accepts, showing each refusal under the field, so the user can try
// again or cancel. The password never leaves the dialog but through
// `attempt`, and is never printed.
enum class UnlockOutcome {
  cancelled,  // closed before any password was sent
  unlocked,   // the device accepted a password
  refused,    // closed after the device refused what was sent
};
using UnlockAttempt = std::function<zuvi::runtime::Task<
    zuvi::Result<bool, zuvi::api::zuvi_device::device::PasswordError>>(zuvi::api::zuvi_device::structures::StringContent)>;
QDialog* showDeviceUnlockDialog(QWidget* parent, UnlockAttempt attempt, std::function<void(UnlockOutcome)> done);
