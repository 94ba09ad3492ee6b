/*
 * Turns a meter level into a red byte, builds the test pattern and formats the progress text, in
 * plain functions that keep no state.
 */
#include "pages/meter/meter_model.hpp"

#include <cmath>

namespace meter {

namespace {
constexpr double kFullRed = 85;
constexpr std::size_t kPatternBytes = 1024;
}  // namespace

std::optional<std::uint8_t> redOfLevel(double level) {
  if (!(level >= 0 && level <= 1)) return std::nullopt;  // NaN too
  // A level of 0.5 gives floor(42.5) = 42.
  return static_cast<std::uint8_t>(std::floor(level * kFullRed));
}

std::vector<std::uint8_t> menuAssetsTestPattern() {
  std::vector<std::uint8_t> bytes(kPatternBytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 256);
  return bytes;
}

QString progressLine(double fraction) {
  return QStringLiteral("Progress: %1%").arg(fraction * 100, 0, 'f', 2);
}

}  // namespace meter
