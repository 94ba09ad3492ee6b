/*
 * Pure functions of their arguments, which decide on the narrow layout and the battery display and
 * format the CPU text.
 */
#include "pages/configuration_frame/frame_model.hpp"

#include "l10n/l10n_wrap.hpp"
#include "themes/ui_metrics.hpp"

namespace frame_model {

namespace {
constexpr int kBatteryModels = 4096;  // model codes above this run on battery
}

bool isNarrow(double width) { return width < ui::kNarrowWidth; }

bool showsBattery(const std::optional<zuvi::api::zuvi_device::structures::DeviceInfo>& info) {
  if (!info) return false;
  const auto model = info->model_code();
  const auto level = info->batt_lv();
  // Both comparisons are strict: model code 4096 or level 0 shows no battery, and neither does a
  // value that could not be read.
  return model && *model > kBatteryModels && level && *level > 0;
}

QString cpuUsageText(int percent, const AppL10n& l10n) {
  return l10n.cpu_usage() + QStringLiteral(": %1%").arg(percent);
}

}  // namespace frame_model
