#pragma once
// Writes from a live control: a slider or a colour picker being dragged, a
// dragged element, a text written as it is typed, a periodic writer. Such a
// control asks for a write at every move; the device must not get a queue
// of them. At most one write is in flight; a write asked for meanwhile
// waits, and a newer one replaces it, so the device ends on the last value
// asked for. An optional minimum interval spaces the writes (a preview that
// the device redraws).
//
//   LatestWinsWriter writer_{this, config().device()};
//   void Page::colourMoved(QColor colour) {
//     record_.color(...);
//     writer_.write([device = config().device(), copy = record_.deep_clone()] {
//       return answered(device.set_led_effect(copy));
//     });
//   }
//
// The writes outlive the writer: when its owner goes (the page is left, the
// frame or the window closes), the write in flight is still answered and
// the one waiting is still sent, at once. So a send never uses its owner:
// it captures the device and a copy of what it writes. Until the writes
// asked for have been answered, whatever reads or writes the device's
// settings next (a page's load, a save, a profile switch, the frame opened
// again) waits for them (DeviceList::givenBack).
//
// UI thread only. `answered` hears each answer while the writer lives.
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

#include "services/ui_thread/write_answer.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/runtime/task.hpp"

class LatestWinsWriter : public QObject {
 public:
  using ZuviDevice = zuvi::api::zuvi_device::ZuviDevice;
  // Sends one write and answers whether the device took it.
  using Send = std::function<zuvi::runtime::Task<bool>()>;
  // Hears the answer of each write that was sent.
  using Answered = std::function<void(bool ok)>;

  LatestWinsWriter(QObject* parent, ZuviDevice device, std::chrono::milliseconds minInterval = {},
                   Answered answered = {});
  // Hands the writes on their way over: they are still sent and answered.
  ~LatestWinsWriter() override;

  // Sends `send` now, or once the write in flight has answered and the
  // interval has passed; a write still waiting is dropped for it.
  void write(Send send);

  // No write in flight and none waiting.
  bool idle() const;

 private:
  struct Line;

  void sendNext();

  std::shared_ptr<Line> line_;
  std::chrono::milliseconds minInterval_;
  Answered answered_;
  QTimer intervalTimer_;
};
