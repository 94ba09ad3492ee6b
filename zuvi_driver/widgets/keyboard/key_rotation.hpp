#pragma once
// Turning a drawn keyboard a quarter turn clockwise on the screen (y grows
// downward): keys and USB port marks. Four turns give back the layout.
#include "widgets/keyboard/key_holders.hpp"
#include "widgets/keyboard/usb_port.hpp"

// Turns one key: centre (x, y) to (-y, x), width and height swapped, the
// one-sided outline classes follow their sides (left to top, right to
// bottom, top to right, bottom to left).
void rotateKey(KeyLayout& key);
// Turns one port mark: the next side clockwise; positions on the right and
// left sides count from the other end afterwards.
UsbPort rotatePort(const UsbPort& port);

// Turns every key (holders without a record are skipped; nothing is
// notified, the keyboard lays the keys out again) and every port entry in
// place.
void rotateAllkeys(const KeyHolders& keys, UsbPorts& ports);
