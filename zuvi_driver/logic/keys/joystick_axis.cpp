/*
 * Serves axis names from one array whose index is the axis number. keys() pairs each index with
 * its fixed name, while axisName() takes the three mouse axes from the localized texts and the
 * rest from the array.
 */
#include "logic/keys/joystick_axis.hpp"

#include <string_view>

namespace {

constexpr std::u16string_view kAxisNames[] = {
    u"X", u"Y", u"Rx", u"Ry", u"Z", u"Rz", u"MouseX", u"MouseY", u"MouseScroll",
};
// These three are positions in kAxisNames and must move with its entries.
constexpr int kMouseX = 6;
constexpr int kMouseY = 7;
constexpr int kMouseScroll = 8;

}  // namespace

const QList<std::pair<int, QString>>& JoystickAxis::keys() {
  static const QList<std::pair<int, QString>> axes = [] {
    QList<std::pair<int, QString>> all;
    for (int axis = 0; axis < int(std::size(kAxisNames)); ++axis)
      all.append({axis, QStringView(kAxisNames[axis]).toString()});
    return all;
  }();
  return axes;
}

QString JoystickAxis::axisName(const AppL10n& l10n, int axis) {
  switch (axis) {
    case kMouseX: return l10n.mouse_dx();
    case kMouseY: return l10n.mouse_dy();
    case kMouseScroll: return l10n.mouse_scroll();
    default:
      // Reached by axes 0 to 5 and by numbers out of range: 3 gives "Ry", 9 gives "axis 9".
      if (axis >= 0 && axis < int(std::size(kAxisNames))) return QStringView(kAxisNames[axis]).toString();
      return QStringLiteral("axis ") + QString::number(axis);
  }
}
