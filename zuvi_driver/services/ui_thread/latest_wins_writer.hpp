#pragma once
// A page's writes to its device, one in flight at a time, in the order
// asked for.
//
// Live controls (a slider or a colour picker being dragged, a dragged
// element, a text written as it is typed, a periodic writer) ask for a
// write at every move; the device must not get a queue of them. A write
// asked for with `write` waits while another is in flight, and a newer one
// replaces it, so the device ends on the last value asked for. An optional
// minimum interval spaces the writes (a preview that the device redraws).
// A page that writes several records keys each (`write(key, send)`): a
// record's newer write replaces its older one still waiting, in its place.
// Edits that must all go out in turn (a binding written key by key)
// `append` theirs.
//
// A record the device keeps per profile is written with the stamp of the
// profile it was made on (`PerProfile`). It goes out only while the stamp is
// current: once the device may be on another profile, it is dropped with
// every write waiting from a profile left, and `dropped` is called (also
// after the writer is gone) to tell the user.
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
// those waiting are still sent, at once. So a send never needs its owner:
// it captures the device and a copy of what it writes (and looks at the
// owner, if at all, through a QPointer). Whatever reads or writes the
// device's settings next (a page's load, a save, a profile switch, the frame
// opened again) waits for the writes asked for before it
// (DeviceWork::earlierWorkDone), and not for those asked later: a writer kept
// busy (a meter, a slider still dragged) holds it for one answer or two.
//
// UI thread only. `answered` hears each answer while the writer lives.
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "services/device_list/profile_track.hpp"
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
  // The profile a write of a per-profile record was made on, and what to do
  // when it is dropped for it.
  struct PerProfile {
    ProfileStamp madeOn;
    std::function<void()> dropped;
  };

  LatestWinsWriter(QObject* parent, ZuviDevice device, std::chrono::milliseconds minInterval = {},
                   Answered answered = {});
  // Hands the writes on their way over: they are still sent and answered.
  ~LatestWinsWriter() override;

  // Sends `send` now, or once the write in flight has answered and the
  // interval has passed; a write still waiting is dropped for it.
  void write(Send send) { write(0, std::move(send)); }
  // The same for the record `key`: only its own write still waiting is
  // dropped, and `send` takes its place; otherwise it goes after every
  // write waiting.
  void write(int key, Send send);
  void write(int key, Send send, PerProfile profile);
  // Goes after every write waiting; nothing replaces it.
  void append(Send send);
  void append(Send send, PerProfile profile);
  // The writes waiting are not sent (a failed write: the page reads the
  // device again).
  void dropWaiting();

  // No write in flight and none waiting.
  bool idle() const;

 private:
  struct Line;

  void enqueue(std::optional<int> key, Send send, std::optional<PerProfile> profile);
  void sendNext();

  std::shared_ptr<Line> line_;
  std::chrono::milliseconds minInterval_;
  Answered answered_;
  QTimer intervalTimer_;
};
