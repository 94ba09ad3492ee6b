#pragma once
// What the fuzz targets share: a cursor over the fuzz input and the quieting
// of the diagnostics that the parsers print for every bad input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace zuvi_fuzz {

// Takes the fuzz input apart from the front. Past the end every read gives
// zeros or empty pieces, so a target never has to check.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

  bool empty() const { return bytes_.empty(); }
  std::size_t size() const { return bytes_.size(); }

  std::uint8_t u8() {
    if (bytes_.empty()) return 0;
    const std::uint8_t value = bytes_.front();
    bytes_ = bytes_.subspan(1);
    return value;
  }
  std::uint16_t u16() {
    const std::uint16_t low = u8();
    return static_cast<std::uint16_t>(low | (u8() << 8));
  }
  // Up to `count` bytes.
  std::vector<std::uint8_t> take(std::size_t count) {
    const auto piece = bytes_.first(std::min(count, bytes_.size()));
    bytes_ = bytes_.subspan(piece.size());
    return {piece.begin(), piece.end()};
  }
  std::vector<std::uint8_t> rest() { return take(bytes_.size()); }
  std::span<const std::uint8_t> rest_view() {
    const auto piece = bytes_;
    bytes_ = {};
    return piece;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// The library log and the program's diagnostics write to standard output, a
// line for nearly every bad input; libFuzzer reports on standard error.
inline void silence_standard_output() { std::freopen("/dev/null", "w", stdout); }

// Stops the run with a crash report when an invariant of a parser's result
// does not hold (libFuzzer saves the input that broke it).
inline void require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace zuvi_fuzz
