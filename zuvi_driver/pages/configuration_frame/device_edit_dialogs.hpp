#pragma once
// The dialogs of the device header. Each opens over `parent`'s window and
// answers through its callback (nothing: cancelled); the UI thread never
// waits for it. Their texts are fixed: they belong to developer tools or are
// the program's own short words.
#include <QString>
#include <functional>
#include <optional>

#include "pages/configuration_frame/device_edit_model.hpp"

class QDialog;
class QWidget;

// The narrow layout's "Edit device name": the name and, with `showIds`, the
// VID and PID fields (hex or dec). "Save" closes it only when every field is
// fine (device_edit::checkFields), showing each refusal under its field.
// The name field takes what the device's record of `nameBytes` holds.
struct DeviceEditFields {
  QString name;
  QString vid;
  QString pid;
};
QDialog* showDeviceEditDialog(QWidget* parent, const DeviceEditFields& initial, std::uint64_t nameBytes,
                              bool showIds, std::function<void(std::optional<DeviceEditFields>)> done);

// Asks before new USB ids are written: "Confirm" answers true.
QDialog* showUsbIdConfirmDialog(QWidget* parent, quint16 vid, quint16 pid, std::function<void(bool)> done);

// Asks before the frame of a device with unsaved changes is left: "Confirm"
// answers true.
QDialog* showLeaveDialog(QWidget* parent, std::function<void(bool)> done);
