#pragma once
// The keyboard lock indicators (the LED bits of the HID keyboard output
// report) that an LED can follow or a key can toggle, with their names.
#include <QList>
#include <QString>
#include <utility>

class IndicatorLeds {
 public:
  // (bit, name): 1 "NumLock", 2 "CapsLock", 4 "ScrollLock", 8 "ComposeLock",
  // 16 "KanaLock".
  static const QList<std::pair<int, QString>>& keys();
};
