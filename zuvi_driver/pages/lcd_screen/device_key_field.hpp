#pragma once
// A field naming one key of the device by its index, with a keyboard icon.
// A click opens a dialog with the device's keys drawn, the named key marked
// (keys held down on the device show pressed); tapping a key picks it and
// closes the dialog. The keyboard focus leaves the field however the
// dialog closes.
#include <QWidget>
#include <functional>
#include <vector>

#include "zuvi/api/zuvi_device/structures/key_info.hpp"

class DeviceConfiguration;
class QLineEdit;

class DeviceKeyField : public QWidget {
 public:
  using KeyInfo = zuvi::api::zuvi_device::structures::KeyInfo;

  // `keys`: the device's key table, which outlives the field.
  DeviceKeyField(const QString& label, DeviceConfiguration& config, const std::vector<KeyInfo>& keys, int key,
                 std::function<void(int key)> onPicked, QWidget* parent = nullptr);

  void setKey(int key);
  QLineEdit* field() const { return field_; }
  void openDialog();

 private:
  DeviceConfiguration& config_;
  const std::vector<KeyInfo>& keys_;
  int key_;
  std::function<void(int)> onPicked_;
  QLineEdit* field_;
};
