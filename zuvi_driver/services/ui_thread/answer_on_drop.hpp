#pragma once
// The answer of a UiFlow that waits with a receiver (`onUi(task, receiver)`):
// when the receiver goes, the flow is dropped where it waits, and whoever
// awaits its answer must not be left waiting. An AnswerOnDrop kept in the
// flow answers `fallback` when the flow ends without having answered.
//
//   UiFlow Page::runLoad(zuvi::runtime::Promise<bool> done) {
//     AnswerOnDrop<bool> answer(done, false);
//     auto record = co_await onUi(device_.get_device_info(), this);
//     answer.set(record.has_value());
//   }
#include <utility>

#include "zuvi/runtime/task.hpp"

template <typename T>
class AnswerOnDrop {
 public:
  AnswerOnDrop(zuvi::runtime::Promise<T> promise, T fallback)
      : promise_(std::move(promise)), fallback_(std::move(fallback)) {}
  AnswerOnDrop(const AnswerOnDrop&) = delete;
  AnswerOnDrop& operator=(const AnswerOnDrop&) = delete;
  // A promise keeps its first answer, so this one counts only when none came.
  ~AnswerOnDrop() { promise_.set(std::move(fallback_)); }

  void set(T value) { promise_.set(std::move(value)); }

 private:
  zuvi::runtime::Promise<T> promise_;
  T fallback_;
};

template <>
class AnswerOnDrop<void> {
 public:
  explicit AnswerOnDrop(zuvi::runtime::Promise<void> promise) : promise_(std::move(promise)) {}
  AnswerOnDrop(const AnswerOnDrop&) = delete;
  AnswerOnDrop& operator=(const AnswerOnDrop&) = delete;
  ~AnswerOnDrop() { promise_.set(); }

  void set() { promise_.set(); }

 private:
  zuvi::runtime::Promise<void> promise_;
};
