#pragma once
// The icons of the device cards, drawn as vector shapes in the colour asked
// for (like the program's other icons), so they stay sharp at every pixel
// ratio and follow the theme.
#include <QColor>
#include <QIcon>

enum class CardIcon {
  keyboard,
  remote,   // a remote control
  warning,  // a triangle with an exclamation mark
  upload,   // an arrow up out of a tray
};

QIcon cardIcon(CardIcon icon, const QColor& color);
