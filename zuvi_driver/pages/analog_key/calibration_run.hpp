#pragma once
// A calibration the user started on the analog key page, as a job of its
// device's work: it outlives the page, which finds it again when it opens
// (CalibrationRun::of) and shows its prompt and Cancel; Save, a profile pick
// and the program's end wait for it, and the frame closed cancels it.
//
// It writes the calibration mark into each key's record (or, for all keys,
// once at the index of every key), then reads the keys in turn every 100 ms
// until the device answers each with a result, at most 1000 times. A result
// is a change the device has to store: it marks the device unsaved. Cancel
// stops the wait and writes each key still marked back as it was before
// (with the edits made on it since, see takeEdit), which ends its
// calibration on the device; the run ends once those writes are answered,
// and the device is then as it was. Its writes and reads belong to the
// profile it was started on: once the device may have left that profile its
// writes are dropped and the user told, and the run ends, leaving the keys
// still marked calibrating on the profile left (a change Save stores).
//
// UI thread only.
#include <QObject>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "pages/analog_key/wait_clock.hpp"
#include "services/device_list/device_job.hpp"
#include "services/device_list/device_work.hpp"
#include "services/ui_thread/latest_wins_writer.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/api/zuvi_device/structures/analog_key_info.hpp"

class CalibrationRun : public QObject, public DeviceJob {
  Q_OBJECT

 public:
  using ZuviDevice = zuvi::api::zuvi_device::ZuviDevice;
  using AnalogKeyInfo2 = zuvi::api::zuvi_device::structures::AnalogKeyInfo2;
  enum class Scope { eachKey, allKeys };

  struct Start {
    ZuviDevice device;
    std::optional<std::uint16_t> version;  // of the analog records
    Scope scope = Scope::eachKey;
    // The keys waited for, in this order.
    std::vector<int> keys;
    // The records of those keys as the device holds them now.
    std::map<int, AnalogKeyInfo2> before;
    // The key whose record the mark of all keys carries.
    int edited = 0;
    LatestWinsWriter::PerProfile profile;
    std::shared_ptr<WaitClock> clock;
  };

  // The run under way on `device`, or nullptr.
  static std::shared_ptr<CalibrationRun> of(const ZuviDevice& device);
  // Starts a run on the device's work.
  static std::shared_ptr<CalibrationRun> start(Start start);

  Scope scope() const { return start_.scope; }
  // The keys marked on the device whose result is not in yet.
  std::set<int> marked() const;
  // The key waited for now; none before the first and once it ends.
  std::optional<int> current() const { return current_; }
  // The record the device holds for `key` since its calibration ended: its
  // answer, or the record Cancel wrote back.
  std::optional<AnalogKeyInfo2> result(int key) const;
  // The page edited `key`'s record into `record`. A key still to be
  // calibrated keeps the edit for its mark and for Cancel (with the
  // calibration value it had before), and the run writes it, in turn with
  // its own writes: a key marked on the device takes it with its mark, so
  // that it goes on calibrating, a key Cancel is writing back takes it after
  // that write. Answers whether the run writes it; otherwise (a key it does
  // not hold, or the device left the run's profile) the page does.
  bool takeEdit(int key, const AnalogKeyInfo2& record);

 signals:
  // The keys marked or the key waited for changed.
  void changed();
  void keyAnswered(int key);
  // Over: every key answered, or what Cancel wrote back was answered.
  void finished();

 private:
  CalibrationRun(Start start, std::shared_ptr<DeviceWork> work);
  // Marks the keys once `earlier` (the work asked before the run) is done.
  static UiFlow run(std::shared_ptr<CalibrationRun> self, zuvi::runtime::Task<void> earlier);
  static UiFlow putBack(std::shared_ptr<CalibrationRun> self);
  void stop();
  // The device left the run's profile: the run ends where it stands.
  void leftProfile();
  // Writes `record` as `key`'s through the run's writer; its answer. A
  // write `replacing` takes the place of the key's write still waiting.
  enum class Order { replacing, append };
  zuvi::runtime::Task<bool> write(int key, const AnalogKeyInfo2& record, Order order = Order::replacing);
  zuvi::runtime::Task<std::optional<AnalogKeyInfo2>> read(int key) const;
  void over();

  Start start_;
  // The work it is on: what it changes marks that device unsaved.
  const std::shared_ptr<DeviceWork> work_;
  LatestWinsWriter writes_;
  std::set<int> marked_;
  std::optional<int> current_;
  std::map<int, AnalogKeyInfo2> results_;
  // Counted up by every write the run asks.
  quint64 writesAsked_ = 0;
  // Counted up by Cancel: the wait still out finds itself overtaken.
  int turn_ = 0;
  // Cancel's writes on their way, per key: the last one asked, and the
  // edits that asked one after the first.
  struct PutBack {
    zuvi::runtime::Task<bool> answer;
    int edits = 0;
  };
  std::map<int, PutBack> puttingBack_;
};
