#pragma once
// Feeds a store image to a MemoryStreamAsync the way a device transfer does:
// one chunk per turn of the event loop, independent of the reader, and
// destroys the stream after the last one.
#include <QByteArray>
#include <memory>
#include <vector>

#include "logic/streams/memory_stream_async.hpp"
#include "services/ui_thread/ui_thread.hpp"

namespace codec_test {

class StreamFeeder {
 public:
  StreamFeeder(QByteArray bytes, qsizetype chunk)
      : stream_(std::make_unique<MemoryStreamAsync>(QByteArray(), nullptr)),
        state_(std::make_shared<State>(State{std::move(bytes), chunk, 0, stream_.get()})) {
    feed(state_);
  }
  ~StreamFeeder() {
    stream_->destroy();
    state_->stream = nullptr;
  }

  MemoryStreamAsync& stream() { return *stream_; }

 private:
  struct State {
    QByteArray bytes;
    qsizetype chunk;
    qsizetype sent;
    MemoryStreamAsync* stream;
  };

  static void feed(std::shared_ptr<State> state) {
    postToUi([state] {
      if (!state->stream) return;
      if (state->sent >= state->bytes.size()) {
        state->stream->destroy();
        return;
      }
      state->stream->join(state->bytes.mid(state->sent, state->chunk));
      state->sent += state->chunk;
      feed(state);
    });
  }

  std::unique_ptr<MemoryStreamAsync> stream_;
  std::shared_ptr<State> state_;
};

}  // namespace codec_test
