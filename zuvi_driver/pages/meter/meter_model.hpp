#pragma once
// The Meter page's pure logic: the red value a meter level drives, the test
// pattern written over the menu image store, and its progress line.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace meter {

// The red value of LED entry 0 for a meter level: floor(level × 85), 0 to
// 85; nothing for a level outside 0 .. 1 (the meter then writes nothing).
std::optional<std::uint8_t> redOfLevel(double level);

// The menu image store's test pattern: 1024 bytes, byte i holding i mod 256.
std::vector<std::uint8_t> menuAssetsTestPattern();

// "Progress: " with the completed fraction in percent, two decimals, and "%".
QString progressLine(double fraction);

}  // namespace meter
