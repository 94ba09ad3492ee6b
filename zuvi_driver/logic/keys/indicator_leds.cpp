/*
 * Holds one table of lock indicators keyed by single-bit masks, built on first use and shared by
 * reference.
 */
#include "logic/keys/indicator_leds.hpp"

const QList<std::pair<int, QString>>& IndicatorLeds::keys() {
  static const QList<std::pair<int, QString>> indicators{
      {1, QStringLiteral("NumLock")},     {2, QStringLiteral("CapsLock")}, {4, QStringLiteral("ScrollLock")},
      {8, QStringLiteral("ComposeLock")}, {16, QStringLiteral("KanaLock")},
  };
  return indicators;
}
