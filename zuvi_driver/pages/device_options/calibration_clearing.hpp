#pragma once
// Clearing the calibration of every analog key of a device: its records
// are read, then each is written back with its maximum value 0, one after
// the other in key order, each write marking the device unsaved; a write
// that fails does not stop the run.
//
// The analog records belong to the profile the device is on. The run takes
// the stamp of the profile shown when it starts (LatestWinsWriter's
// PerProfile) and reads once the work asked before it is done: once the
// device may have left that profile, the writes still to come are dropped
// and the user told once, so that no profile receives another's records.
// That work includes a calibration waiting for its keys, which would go on
// waiting for keys the device no longer calibrates and whose Cancel would
// write the old calibration back: meanwhile the run says that it waits for
// the calibration.
//
// A run is a job of its device's work, not of a page: it goes on when the
// page that started it is left or built again, and one device runs one at a
// time. Save, a profile picked and the program's end wait for it. Whoever
// shows it finds it in the device's work and follows `progressed` and
// `finished`; what went wrong is said over the screen it was started from
// when it ends.
//
// UI thread only.
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>

#include "services/device_list/device_job.hpp"
#include "services/device_list/device_work.hpp"
#include "services/state/state_data.hpp"
#include "services/ui_thread/latest_wins_writer.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/zuvi_device/device.hpp"

class QWidget;

class CalibrationClearing : public QObject, public DeviceJob {
  Q_OBJECT

 public:
  using ZuviDevice = zuvi::api::zuvi_device::ZuviDevice;

  ~CalibrationClearing() override;

  // The run under way on `device`, or nullptr.
  static std::shared_ptr<CalibrationClearing> of(const ZuviDevice& device);
  // Starts a run on `device` (records of analog version `version`, written
  // for `profile`); `screen` hears what went wrong. The run under way when
  // there is one.
  static std::shared_ptr<CalibrationClearing> start(ZuviDevice device, std::optional<std::uint16_t> version,
                                                    LatestWinsWriter::PerProfile profile, QWidget* screen);

  // The keys written so far, and of how many; none until the records are read.
  int written() const { return written_; }
  std::optional<int> keys() const { return keys_; }
  // Whether it still waits for the work asked before it, and a calibration
  // waiting for its keys is among it (its Cancel ends the wait).
  bool waitsForACalibration() const;

 signals:
  void progressed();
  // The run is over; the object goes right after.
  void finished();

 private:
  explicit CalibrationClearing(std::shared_ptr<DeviceWork> work);
  static UiFlow run(std::shared_ptr<CalibrationClearing> self, zuvi::runtime::Task<void> earlier,
                    std::optional<std::uint16_t> version, LatestWinsWriter::PerProfile profile,
                    QPointer<QWidget> screen);

  // The work it is on: its device, which each key written marks unsaved.
  const std::shared_ptr<DeviceWork> work_;
  int written_ = 0;
  std::optional<int> keys_;
  // While it waits for the work before it: the following of that work,
  // which `progressed` tells of.
  StateData<quint64>::Listener waitListener_;
};
