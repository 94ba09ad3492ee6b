#pragma once
// The editor of an axis argument (key mode 59): a drop-down of the joystick
// and mouse axes, by the names the axis table gives them ("X" ...
// "MouseScroll").
#include <QString>
#include <functional>

#include "widgets/common/dropdowns.hpp"

class JoystickAxisOptions : public DropDownSingleSelection {
 public:
  // `onChanged` hears the chosen axis.
  JoystickAxisOptions(const QString& label, int value, std::function<void(int)> onChanged,
                      QWidget* parent = nullptr);
};
