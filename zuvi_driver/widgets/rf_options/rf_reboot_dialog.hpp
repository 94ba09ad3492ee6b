#pragma once
// The question after a new radio address or channel on a device that takes
// it only after a restart: "Reboot Device Now?" with Cancel and Confirm.
#include <functional>

class QDialog;
class QWidget;

// `onConfirm` runs when the user confirms (never on Cancel or any other way
// of closing); the dialog closes either way. Returns the open dialog.
QDialog* showRfRebootDialog(QWidget* parent, std::function<void()> onConfirm);
