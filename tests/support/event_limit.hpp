#pragma once
// How long a test waits for an event before it fails. Generous on purpose: a
// passing test never waits that long, while a sanitizer build on a busy
// machine runs many times slower than the plain one.
#include <chrono>

namespace zuvi::testing {

inline constexpr std::chrono::seconds kEventLimit{60};

}  // namespace zuvi::testing
