#include "services/device_list/device_job.hpp"

DeviceJob::DeviceJob(JobKind kind, std::function<void()> cancel) : kind_(kind), cancel_(std::move(cancel)) {}

DeviceJob::~DeviceJob() { end(); }

void DeviceJob::end() {
  changesLeft = 0;
  ended_.set();
}

void DeviceJob::cancel() {
  if (!cancellable()) return;
  cancelled_ = true;
  // A copy: the cancel may end the job and drop its last owner.
  auto cancel = cancel_;
  cancel();
}
