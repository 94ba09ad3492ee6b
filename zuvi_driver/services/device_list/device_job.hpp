#pragma once
// One piece of work on a device's line (see DeviceWork): a single write, a
// flow of writes (a restore, an upload, a calibration, a cleared
// calibration), a command that must not overtake the edits before it, the
// profile switch. It is on its way from the moment it is added to the
// device's work until it ends, however it ends; whatever reads or writes the
// device's settings after it was added waits for that end.
//
// A job that the user may stop (a calibration waiting for its key) has a
// cancel: it ends once what the cancel writes back has been answered. A job
// that takes its time for a reason of its own tells its kind, which a wait
// for it names ("waits for the calibration").
#include <atomic>
#include <functional>
#include <memory>

#include "zuvi/runtime/task.hpp"

enum class JobKind {
  writes,       // changes the device answers as they arrive
  upload,       // a picture or asset written block by block
  calibration,  // waits for the user to press a key
  backup,       // the settings read one group after another
};

class DeviceJob : public std::enable_shared_from_this<DeviceJob> {
 public:
  explicit DeviceJob(JobKind kind = JobKind::writes, std::function<void()> cancel = {});
  DeviceJob(const DeviceJob&) = delete;
  DeviceJob& operator=(const DeviceJob&) = delete;
  // A job that is dropped unended ends then.
  virtual ~DeviceJob();

  // What it does now: a job cancelled writes back what it changed.
  JobKind kind() const { return cancelled_ ? JobKind::writes : kind_; }
  // A job that waits for the user (a calibration waits for its key to be
  // pressed) holds the writes after it and the flows that read or write its
  // keys' records over (a backup, a restore, Clear Calibration), never a
  // page's read: what it changes the device reports as it goes, and the page
  // that shows those records knows a calibration's mark for what it is.
  bool waitsForTheUser() const { return kind() == JobKind::calibration; }

  // Ends the job: those waiting for it go on. Once; any thread.
  void end();
  bool ended() const { return ended_.task().is_ready(); }
  zuvi::runtime::Task<void> whenEnded() const { return ended_.task(); }

  // Whether the user may stop it (it was not stopped yet), and stops it
  // (UI thread).
  bool cancellable() const { return bool(cancel_) && !cancelled_ && !ended(); }
  void cancel();
  bool cancelled() const { return cancelled_; }

  // The changes it still has to write: one unless it counts its own (a
  // restore, record by record). Set on any thread.
  std::atomic<int> changesLeft{1};

 protected:
  // For a job whose cancel needs the job itself.
  void setCancel(std::function<void()> cancel) { cancel_ = std::move(cancel); }

 private:
  const JobKind kind_;
  std::function<void()> cancel_;
  bool cancelled_ = false;
  zuvi::runtime::Promise<void> ended_;
};
