#include "widgets/common/waited_for_text.hpp"

#include "l10n/l10n_wrap.hpp"
#include "services/device_list/device_work.hpp"

QString waitedForText(const DeviceWork& work, const AppL10n& texts, const DeviceJob* waiting) {
  const std::set<JobKind> running = work.runningKinds(waiting);
  // A calibration lasts until the user presses the key: it is told first.
  if (running.contains(JobKind::calibration)) return texts.waits_for_calibration();
  if (running.contains(JobKind::upload)) return texts.waits_for_upload();
  if (running.contains(JobKind::backup)) return texts.waits_for_backup();
  return texts.waits_for_writes();
}
