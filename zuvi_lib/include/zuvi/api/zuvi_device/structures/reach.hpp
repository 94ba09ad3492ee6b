#pragma once
// Helpers for accessors whose bytes are known only once the buffer's lock is
// held: a field that is written only as far as the buffer reaches, and the
// result of a locked access that may itself be absent.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

// Stores the leading bytes of `value` at `offset`, as many as lie within the
// buffer (none when `offset` lies beyond it), in one hold of the lock.
void store_within_reach(const RwBytes& view, std::size_t offset, std::span<const std::uint8_t> value);

// An absent result, or the result of an accessor that may itself be absent.
template <typename T>
std::optional<T> flatten(std::optional<std::optional<T>> value) {
  return value ? std::move(*value) : std::nullopt;
}

}  // namespace zuvi::api::zuvi_device::structures
