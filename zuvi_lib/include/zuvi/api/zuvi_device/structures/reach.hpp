#pragma once
// Helpers for accessors whose bytes are known only once the buffer's lock is
// held: a length read from the record itself (a data area, a text after a
// type byte) or a field that is written only as far as the buffer reaches.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

// The number of bytes from view offset `offset` to the end of the view's
// buffer; 0 when `offset` lies at or beyond it. A buffer never changes its
// length, so the answer holds for as long as the view exists.
std::size_t reach_len(const RwBytes& view, std::size_t offset);

// Runs `fn` on every byte from view offset `offset` to the end of the buffer
// within one hold of the lock; absent when `offset` lies beyond the end.
// `fn` must not call back into a view of the same buffer.
template <typename Fn>
auto with_rest(const RwBytes& view, std::size_t offset, Fn&& fn) {
  return view.with_field(offset, reach_len(view, offset), std::forward<Fn>(fn));
}

// Stores the leading bytes of `value` at `offset`, as many as lie within the
// buffer (none when `offset` lies beyond it), in one hold of the lock.
void store_within_reach(const RwBytes& view, std::size_t offset, std::span<const std::uint8_t> value);

// An absent result, or the result of an accessor that may itself be absent.
template <typename T>
std::optional<T> flatten(std::optional<std::optional<T>> value) {
  return value ? std::move(*value) : std::nullopt;
}

}  // namespace zuvi::api::zuvi_device::structures
