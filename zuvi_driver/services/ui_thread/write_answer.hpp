#pragma once
// A record write answers with the record the device stored, or nothing when
// it refused or did not answer; most callers only want to know which.
#include <optional>

#include "zuvi/runtime/task.hpp"

template <typename Record>
zuvi::runtime::Task<bool> answered(zuvi::runtime::Task<std::optional<Record>> write) {
  const auto reply = co_await write;
  co_return reply.has_value();
}
