#include "widgets/common/waited_for_text.hpp"

#include "l10n/l10n_wrap.hpp"
#include "services/device_list/device_list.hpp"

QString waitedForText(const zuvi::api::zuvi_device::ZuviDevice& device, const AppL10n& texts) {
  const std::set<FlowKind> running = DeviceList::runningFlows(device);
  // A calibration lasts until the user presses the key: it is told first.
  if (running.contains(FlowKind::calibration)) return texts.waits_for_calibration();
  if (running.contains(FlowKind::upload)) return texts.waits_for_upload();
  return texts.waits_for_writes();
}
