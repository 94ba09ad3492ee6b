#pragma once
// Writes from a live control: a slider or a colour picker being dragged, a
// dragged element, a periodic writer. Such a control asks for a write at
// every move; the device must not get a queue of them. At most one write is
// in flight; a write asked for meanwhile waits, and a newer one replaces it,
// so the device ends on the last value asked for. An optional minimum
// interval spaces the writes (a preview that the device redraws).
//
//   LatestWinsWriter writer_{this};
//   void Page::colourMoved(QColor colour) {
//     record_.color(...);
//     writer_.write([device = device_, copy = record_.deep_clone()] {
//       return answered(device.set_led_effect(copy));
//     });
//   }
//
// UI thread only. Its writes end with it: an answer that arrives after the
// writer is gone is dropped.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include "services/ui_thread/ui_thread.hpp"
#include "services/ui_thread/write_answer.hpp"
#include "zuvi/runtime/task.hpp"

class LatestWinsWriter : public QObject {
 public:
  // Sends one write and answers whether the device took it.
  using Send = std::function<zuvi::runtime::Task<bool>()>;
  // Hears the answer of each write that was sent.
  using Answered = std::function<void(bool ok)>;

  explicit LatestWinsWriter(QObject* parent, std::chrono::milliseconds minInterval = {}, Answered answered = {});

  // Sends `send` now, or once the write in flight has answered and the
  // interval has passed; a write still waiting is dropped for it.
  void write(Send send);

  // No write in flight and none waiting.
  bool idle() const { return !inFlight_ && !waiting_; }

 private:
  void sendNext();
  UiFlow run(Send send);

  std::chrono::milliseconds minInterval_;
  Answered answered_;
  std::optional<Send> waiting_;
  bool inFlight_ = false;
  QElapsedTimer sinceLastSend_;
  QTimer intervalTimer_;
};
