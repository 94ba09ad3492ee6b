#pragma once
// Tasks that answer once every task given has answered, whatever each
// answered: for a wait that covers several things on their way.
#include <vector>

#include "zuvi/runtime/task.hpp"

inline zuvi::runtime::Task<void> allAnswered(std::vector<zuvi::runtime::Task<void>> tasks) {
  for (const auto& task : tasks) co_await task;
}

template <typename First, typename Second>
zuvi::runtime::Task<void> bothAnswered(zuvi::runtime::Task<First> first, zuvi::runtime::Task<Second> second) {
  co_await first;
  co_await second;
}
