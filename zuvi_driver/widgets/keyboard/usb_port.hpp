#pragma once
// A USB port mark of the drawn keyboard: the side of the keyboard it sits on
// (0 top, 1 right, 2 bottom, 3 left) and where along that side, 1 to 99 (from
// the left on the top and bottom, from the top on the left and right). Other
// values are kept as they are but draw no mark.
#include <vector>

struct UsbPort {
  int side = 0;
  int position = 0;
  bool operator==(const UsbPort&) const = default;
};

using UsbPorts = std::vector<UsbPort>;
