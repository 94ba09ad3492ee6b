#include "zuvi/api/zuvi_device/structures/reach.hpp"

#include <algorithm>

namespace zuvi::api::zuvi_device::structures {

std::size_t reach_len(const RwBytes& view, std::size_t offset) {
  // The view tells whether a width fits, not the buffer's length: find the
  // widest window that fits by doubling, then halving the gap.
  auto fits = [&](std::size_t width) {
    return view.with_field(offset, width, [](std::span<std::uint8_t>) { return true; }).has_value();
  };
  if (!fits(0)) return 0;
  std::size_t fitting = 0;
  std::size_t failing = 1;
  // A view over a whole buffer ends where the buffer does: try that first.
  const std::size_t guess = view.len() > offset ? view.len() - offset : 0;
  if (guess > 0 && fits(guess)) {
    fitting = guess;
    failing = guess + 1;
  }
  // No buffer holds half the address space, so doubling cannot overflow.
  while (fits(failing)) {
    fitting = failing;
    failing *= 2;
  }
  while (failing - fitting > 1) {
    const std::size_t middle = fitting + (failing - fitting) / 2;
    (fits(middle) ? fitting : failing) = middle;
  }
  return fitting;
}

void store_within_reach(const RwBytes& view, std::size_t offset, std::span<const std::uint8_t> value) {
  const std::size_t width = std::min(value.size(), reach_len(view, offset));
  if (width == 0) return;
  view.with_field(offset, width, [&](std::span<std::uint8_t> bytes) {
    std::copy_n(value.begin(), width, bytes.begin());
    return true;
  });
}

}  // namespace zuvi::api::zuvi_device::structures
