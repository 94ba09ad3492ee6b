/*
 * Carries centres, sizes, outline classes and port marks through one quarter turn, each by a fixed
 * mapping, so larger turns come from repeating it.
 */
#include "widgets/keyboard/key_rotation.hpp"

void rotateKey(KeyLayout& key) {
  key.center = QPointF(-key.center.y(), key.center.x());
  key.size.transpose();
  switch (key.keyClass) {
    case 1: key.keyClass = 3; break;
    case 2: key.keyClass = 4; break;
    case 3: key.keyClass = 2; break;
    case 4: key.keyClass = 1; break;
    default: break;
  }
}

UsbPort rotatePort(const UsbPort& port) {
  const bool countsFromOtherEnd = port.side == 1 || port.side == 3;
  // A mark at 30 on side 1 lands at 70 on side 2; side 3 wraps to 0.
  return {(port.side + 1) & 3, countsFromOtherEnd ? 100 - port.position : port.position};
}

void rotateAllkeys(const KeyHolders& keys, UsbPorts& ports) {
  for (const KeyHolder& holder : keys)
    if (holder && holder->value()) rotateKey(*holder->value());
  for (UsbPort& port : ports) port = rotatePort(port);
}
