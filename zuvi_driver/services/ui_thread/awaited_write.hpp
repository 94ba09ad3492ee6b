#pragma once
// A write through a page writer (LatestWinsWriter) whose asker waits for its
// answer, such as a flow that reads a record only once the write before is
// in. The answer is false also when the writer drops the write unsent (a
// newer write of its record took its place, a failure before it, the
// profile it was made on left), so the wait always ends.
//
//   AwaitedWrite marked = awaitedWrite([device, copy] { return answered(device.set_x(copy)); });
//   writer_.write(key, std::move(marked.send), profileShown());
//   const bool written = co_await onUi(std::move(marked.answer), this);
//
// UI thread only, as the writer.
#include <memory>
#include <utility>

#include "services/ui_thread/answer_on_drop.hpp"
#include "services/ui_thread/latest_wins_writer.hpp"
#include "zuvi/runtime/task.hpp"

struct AwaitedWrite {
  LatestWinsWriter::Send send;
  zuvi::runtime::Task<bool> answer;
};

namespace awaited_write {

inline zuvi::runtime::Task<bool> relay(zuvi::runtime::Task<bool> sent, std::shared_ptr<AnswerOnDrop<bool>> answer) {
  const bool ok = co_await sent;
  answer->set(ok);
  co_return ok;
}

}  // namespace awaited_write

// The send answers when the writer has sent it and it was answered, or when
// the writer lets it go unsent.
inline AwaitedWrite awaitedWrite(LatestWinsWriter::Send send) {
  zuvi::runtime::Promise<bool> answer;
  auto unsent = std::make_shared<AnswerOnDrop<bool>>(answer, false);
  LatestWinsWriter::Send relayed = [send = std::move(send), unsent] { return awaited_write::relay(send(), unsent); };
  return {std::move(relayed), answer.task()};
}
