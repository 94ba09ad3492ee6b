#pragma once
// Whole record lists. A list read gives what it gathered: it cannot tell a
// device that stopped answering from the end of the list. The device is asked
// once more for the index after the last record: a refusal is the end of the
// list; a record, or no answer at all, means the list was cut short.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/api/zuvi_device/structures/string_content.hpp"
#include "zuvi/runtime/task.hpp"

// Whether the list of command `cmd` that gave `count` records ends there.
// `texts`: the list holds text records.
zuvi::runtime::Task<bool> listComplete(zuvi::api::zuvi_device::ZuviDevice device, std::uint8_t cmd,
                                       std::size_t count, bool texts = false);

// The records of `pending`, a list read of command `cmd`; nothing when the
// list was cut short. A list of texts is probed with a text record.
template <typename Record>
zuvi::runtime::Task<std::optional<std::vector<Record>>> wholeList(zuvi::api::zuvi_device::ZuviDevice device,
                                                                  std::uint8_t cmd,
                                                                  zuvi::runtime::Task<std::vector<Record>> pending) {
  auto records = co_await pending;
  constexpr bool texts = std::is_same_v<Record, zuvi::api::zuvi_device::structures::StringContent>;
  auto probe = listComplete(device, cmd, records.size(), texts);
  const bool complete = co_await probe;
  if (!complete) co_return std::nullopt;
  co_return records;
}
