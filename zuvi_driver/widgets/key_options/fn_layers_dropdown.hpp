#pragma once
// The editor of a function-layer argument: a drop-down of the open device's
// function layers, "fn 0" to "fn <count - 1>".
#include <QString>
#include <functional>

#include "widgets/common/dropdowns.hpp"

class DeviceConfiguration;

class FnLayersDropdown : public DropDownSingleSelection {
 public:
  // The layers are those `config` counts when the editor is made (none while
  // the count is unknown); `onChanged` hears the chosen layer.
  FnLayersDropdown(const QString& label, int value, const DeviceConfiguration& config,
                   std::function<void(int)> onChanged, QWidget* parent = nullptr);
};
