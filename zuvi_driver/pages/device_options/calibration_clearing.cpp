#include "pages/device_options/calibration_clearing.hpp"

#include <QWidget>
#include <map>
#include <vector>

#include "device_context/device_configuration.hpp"
#include "device_context/whole_lists.hpp"
#include "services/device_list/flow_on_its_way.hpp"
#include "services/log/log.hpp"
#include "widgets/common/short_message.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

namespace cmd = zuvi::api::zuvi_device::device::cmd;
using zuvi::api::zuvi_device::structures::AnalogKeyInfo2;

constexpr int kFailureMessageMs = 5000;

// The run under way per device.
std::map<zuvi::u128, CalibrationClearing*>& runs() {
  static std::map<zuvi::u128, CalibrationClearing*> under_way;
  return under_way;
}

}  // namespace

CalibrationClearing::CalibrationClearing(ZuviDevice device) : device_(device) {}

CalibrationClearing* CalibrationClearing::of(const ZuviDevice& device) {
  const auto found = runs().find(device.uuid);
  return found == runs().end() ? nullptr : found->second;
}

CalibrationClearing* CalibrationClearing::start(ZuviDevice device, std::optional<std::uint16_t> version,
                                                LatestWinsWriter::PerProfile profile, QWidget* screen) {
  if (CalibrationClearing* running = of(device)) return running;
  auto* clearing = new CalibrationClearing(device);
  runs()[device.uuid] = clearing;
  clearing->run(version, std::move(profile), screen);
  return clearing;
}

UiFlow CalibrationClearing::run(std::optional<std::uint16_t> version, LatestWinsWriter::PerProfile profile,
                                QPointer<QWidget> screen) {
  // Registered with the device's writes: Save waits for the last record.
  const FlowOnItsWay onItsWay(device_);
  const std::uint8_t analogCommand = version ? cmd::kAnalogKey : cmd::kAnalogKey2;
  auto read = wholeList(device_, analogCommand, device_.get_analog_key_infos2(version));
  std::optional<std::vector<AnalogKeyInfo2>> records = co_await onUi(std::move(read), this);
  int failed = 0;
  bool profileLeft = false;
  if (records) {
    keys_ = int(records->size());
    emit progressed();
    for (std::size_t index = 0; index < records->size(); ++index) {
      if (!profile.madeOn.current()) {
        profileLeft = true;
        break;
      }
      (*records)[index].max_value(0);
      auto write = device_.set_analog_key_info2(std::uint8_t(index), (*records)[index].deep_clone(), version);
      const auto answer = co_await onUi(std::move(write), this);
      if (!answer) ++failed;
      DeviceConfiguration::markUnsaved(device_);
      ++written_;
      emit progressed();
    }
  }
  runs().erase(device_.uuid);
  // A developer tool: its texts are not translated.
  if (profileLeft) {
    logWarning(QStringLiteral("Clear calibration: the device left its profile; %1 of %2 keys are not written")
                   .arg(*keys_ - written_)
                   .arg(*keys_));
    if (profile.dropped) profile.dropped();
  } else if (!records) {
    logWarning("Clear calibration: the analog keys could not be read");
    if (screen)
      showShortMessage(screen, QStringLiteral("Clear calibration: the analog keys could not be read"),
                       kFailureMessageMs, ShortMessageRole::error);
  } else if (failed > 0) {
    const QString text = QStringLiteral("Clear calibration: %1 of %2 keys were not written").arg(failed).arg(*keys_);
    logWarning(text);
    if (screen) showShortMessage(screen, text, kFailureMessageMs, ShortMessageRole::error);
  }
  emit finished();
  deleteLater();
}
