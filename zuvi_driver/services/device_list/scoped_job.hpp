#pragma once
// A job on a device's line for as long as a flow's scope lasts (a restore,
// an upload, a reset of zero positions): kept as a local of the flow, it
// ends when the flow ends, however it ends (its page gone included). A flow
// that waits for the work before it takes that wait first, or it would wait
// for itself.
//
//   UiFlow Page::runRestore(ZuviBak backup) {
//     const ScopedJob job(DeviceList::work(config().device()));
//     ...
//   }
#include <functional>
#include <memory>

#include "services/device_list/device_job.hpp"
#include "services/device_list/device_work.hpp"

class ScopedJob {
 public:
  // `cancel`: how the user stops it (UI thread), for a job that can stop.
  explicit ScopedJob(const std::shared_ptr<DeviceWork>& work, JobKind kind = JobKind::writes,
                     std::function<void()> cancel = {})
      : job_(std::make_shared<DeviceJob>(kind, std::move(cancel))) {
    // A read writes nothing; an upload's transfer counts its own chunks
    // (DeviceWork::addTransfer).
    if (kind == JobKind::backup || kind == JobKind::upload) job_->changesLeft = 0;
    work->add(job_);
  }
  ScopedJob(const ScopedJob&) = delete;
  ScopedJob& operator=(const ScopedJob&) = delete;
  ~ScopedJob() { job_->end(); }

  // For what the job has left to write, set from the library's threads.
  const std::shared_ptr<DeviceJob>& job() const { return job_; }

 private:
  std::shared_ptr<DeviceJob> job_;
};
