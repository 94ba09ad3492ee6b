/*
 * Parks reads that run past the joined bytes in waiters_ until join() covers them or destroy()
 * releases them. Waking only posts the coroutine to the UI event loop; it takes its bytes from the
 * buffer when it resumes there.
 */
#include "logic/streams/memory_stream_async.hpp"

#include "services/ui_thread/ui_thread.hpp"

MemoryStreamAsync::MemoryStreamAsync(QByteArray initial, std::function<void()> onNeedData)
    : buffer_(std::move(initial)), onNeedData_(std::move(onNeedData)) {}

void MemoryStreamAsync::wait(qsizetype position, qsizetype count, std::coroutine_handle<> reader) {
  waiters_.push_back({position, count, reader});
  if (onNeedData_) onNeedData_();
}

void MemoryStreamAsync::wake(const Waiter& waiter) {
  if (!waiter.reader) return;
  // The weak pointer tells the queued call whether the stream still exists. If not, the coroutine
  // is destroyed, because resuming it would use the stream.
  postToUi([reader = waiter.reader, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.expired())
      reader.destroy();
    else
      reader.resume();
  });
}

void MemoryStreamAsync::skip(qsizetype n) {
  if (!covers(position_, n)) wait(position_, n, {});
  position_ += n;
}

void MemoryStreamAsync::join(const QByteArray& chunk) {
  if (destroyed_) return;
  buffer_.append(chunk);
  std::vector<Waiter> still;
  for (const Waiter& waiter : waiters_) {
    if (covers(waiter.position, waiter.count))
      wake(waiter);
    else
      still.push_back(waiter);
  }
  waiters_ = std::move(still);
}

void MemoryStreamAsync::destroy() {
  destroyed_ = true;
  for (const Waiter& waiter : waiters_) wake(waiter);
  waiters_.clear();
}

QByteArray MemoryStreamAsync::takeBytes(qsizetype start, qsizetype count) {
  // Pads a range that destroy() cut short: with 3 bytes held, a read of 4 from 2 appends 3 zeros.
  if (!covers(start, count)) buffer_.append(QByteArray(start + count - buffer_.size(), '\0'));
  const QByteArray bytes = buffer_.mid(position_, count);
  position_ += count;
  return bytes;
}
