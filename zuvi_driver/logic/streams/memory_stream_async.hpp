#pragma once
// A little-endian byte reader over data that arrives in chunks: a read waits
// (inside a UiFlow) until the chunks joined so far cover it.
//
//   UiFlow readImage(MemoryStreamAsync& stream) {
//     const quint16 width = co_await stream.u16();
//     const QByteArray pixels = co_await stream.bytes(width * 2);
//   }
//
// Each read that has to wait calls onNeedData once. join() appends a chunk
// and wakes the reads it completes; they continue from the event loop after
// join() has returned, in order. destroy() ends the stream: reads waiting then
// continue with zeros where no bytes came, reads started later fail with
// MemoryStreamError("MemoryStream is destroyed"). The bytes joined stay in
// buffer().
//
// UI thread only, one reader at a time. Call destroy() before the stream
// itself goes: a read still waiting on a stream that is gone never continues.
#include <QByteArray>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "logic/streams/memory_stream.hpp"
#include "zuvi/api/zuvi_device/byte_converter.hpp"

class MemoryStreamAsync {
  template <typename T>
  class Read;

 public:
  MemoryStreamAsync(QByteArray initial, std::function<void()> onNeedData);

  Read<quint8> u8() { return Read<quint8>(*this, 1); }
  Read<quint16> u16() { return Read<quint16>(*this, 2); }
  Read<quint32> u32() { return Read<quint32>(*this, 4); }
  Read<QByteArray> bytes(qsizetype n) { return Read<QByteArray>(*this, n); }

  // Moves the position on by n at once. A missing range is asked for through
  // onNeedData; the next read waits until it has arrived too.
  void skip(qsizetype n);
  void join(const QByteArray& chunk);
  void destroy();

  const QByteArray& buffer() const { return buffer_; }
  qsizetype position() const { return position_; }
  bool destroyed() const { return destroyed_; }

 private:
  struct Waiter {
    qsizetype position;
    qsizetype count;
    std::coroutine_handle<> reader;  // none for the wait of a skip
  };

  template <typename T>
  class Read {
   public:
    Read(MemoryStreamAsync& stream, qsizetype width) : stream_(stream), width_(width) {}

    bool await_ready() {
      start_ = stream_.position_;
      failed_ = stream_.destroyed_;
      return failed_ || stream_.covers(start_, width_);
    }
    void await_suspend(std::coroutine_handle<> reader) { stream_.wait(start_, width_, reader); }
    T await_resume() {
      if (failed_) throw MemoryStreamError("MemoryStream is destroyed");
      return stream_.take<T>(start_, width_);
    }

   private:
    MemoryStreamAsync& stream_;
    qsizetype width_;
    qsizetype start_ = 0;
    bool failed_ = false;
  };

  bool covers(qsizetype position, qsizetype count) const { return buffer_.size() >= position + count; }
  void wait(qsizetype position, qsizetype count, std::coroutine_handle<> reader);
  void wake(const Waiter& waiter);
  // Reads `count` bytes at `start` (zeros where none came) and moves on.
  QByteArray takeBytes(qsizetype start, qsizetype count);
  template <typename T>
  T take(qsizetype start, qsizetype count) {
    const QByteArray bytes = takeBytes(start, count);
    if constexpr (std::is_same_v<T, QByteArray>) {
      return bytes;
    } else {
      return zuvi::api::zuvi_device::byte_converter::load_le<T>(
          std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
    }
  }

  QByteArray buffer_;
  qsizetype position_ = 0;
  std::vector<Waiter> waiters_;
  bool destroyed_ = false;
  std::function<void()> onNeedData_;
  // Lets a woken read that is still queued see whether the stream is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
