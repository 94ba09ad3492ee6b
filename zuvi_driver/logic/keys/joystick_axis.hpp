#pragma once
// The joystick and mouse axes of key mode 59 and their names.
#include <QList>
#include <QString>
#include <utility>

#include "l10n/l10n_wrap.hpp"

class JoystickAxis {
 public:
  // (axis, name) for axes 0 to 8, the names as the axis editor lists them
  // ("X" ... "MouseScroll").
  static const QList<std::pair<int, QString>>& keys();
  // The axis in a key name: the mouse axes by their texts, "axis " and the
  // number for one outside 0..8.
  static QString axisName(const AppL10n& l10n, int axis);
};
