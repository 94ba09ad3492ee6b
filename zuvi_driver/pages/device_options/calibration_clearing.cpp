#include "pages/device_options/calibration_clearing.hpp"

#include <QWidget>
#include <utility>
#include <vector>

#include "device_context/device_configuration.hpp"
#include "device_context/whole_lists.hpp"
#include "services/device_list/device_list.hpp"
#include "services/log/log.hpp"
#include "widgets/common/short_message.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

namespace cmd = zuvi::api::zuvi_device::device::cmd;
using zuvi::api::zuvi_device::structures::AnalogKeyInfo2;

constexpr int kFailureMessageMs = 5000;

}  // namespace

CalibrationClearing::CalibrationClearing(std::shared_ptr<DeviceWork> work) : work_(std::move(work)) {}

CalibrationClearing::~CalibrationClearing() {
  if (waitListener_) waitListener_->cancel();
}

std::shared_ptr<CalibrationClearing> CalibrationClearing::of(const ZuviDevice& device) {
  return DeviceList::work(device)->job<CalibrationClearing>();
}

std::shared_ptr<CalibrationClearing> CalibrationClearing::start(ZuviDevice device,
                                                                std::optional<std::uint16_t> version,
                                                                LatestWinsWriter::PerProfile profile, QWidget* screen) {
  const auto work = DeviceList::work(device);
  if (auto running = work->job<CalibrationClearing>()) return running;
  // Its followers may hear its end from its own signal: it goes once that
  // has returned.
  std::shared_ptr<CalibrationClearing> clearing(new CalibrationClearing(work),
                                                [](CalibrationClearing* ended) { ended->deleteLater(); });
  // It reads the records once the work asked before it is done (a profile
  // picked before it included), or it would write older values back, and a
  // calibration waiting for its keys would undo it; it is on the line from
  // here.
  auto earlier = work->earlierWorkDone();
  work->add(clearing);
  run(clearing, std::move(earlier), version, std::move(profile), screen);
  return clearing;
}

bool CalibrationClearing::waitsForACalibration() const {
  return waitListener_ && work_->calibrationWaitsForKeys();
}

// Not bound to a page: the run holds itself until it ends.
UiFlow CalibrationClearing::run(std::shared_ptr<CalibrationClearing> self, zuvi::runtime::Task<void> earlier,
                                std::optional<std::uint16_t> version, LatestWinsWriter::PerProfile profile,
                                QPointer<QWidget> screen) {
  const ZuviDevice device = self->work_->device();
  // What it waits for changes as it waits (a calibration ends, or its
  // Cancel writes the keys back): its followers hear it.
  if (!earlier.is_ready())
    self->waitListener_ = self->work_->lineChanged.listen(
        [raw = self.get()](const auto&) { emit raw->progressed(); }, /*invokeNow=*/false);
  co_await onUi(std::move(earlier));
  if (const auto listener = std::exchange(self->waitListener_, nullptr)) {
    listener->cancel();
    emit self->progressed();
  }
  std::optional<std::vector<AnalogKeyInfo2>> records;
  bool profileLeft = !profile.madeOn.current();
  if (!profileLeft) {
    const std::uint8_t analogCommand = version ? cmd::kAnalogKey : cmd::kAnalogKey2;
    auto read = wholeList(device, analogCommand, device.get_analog_key_infos2(version));
    records = co_await onUi(std::move(read));
  }
  int failed = 0;
  if (records) {
    self->keys_ = int(records->size());
    self->changesLeft = *self->keys_;
    emit self->progressed();
    for (std::size_t index = 0; index < records->size(); ++index) {
      if (!profile.madeOn.current()) {
        profileLeft = true;
        break;
      }
      (*records)[index].max_value(0);
      auto write = device.set_analog_key_info2(std::uint8_t(index), (*records)[index].deep_clone(), version);
      const auto answer = co_await onUi(std::move(write));
      if (!answer) ++failed;
      self->work_->markUnsaved();
      ++self->written_;
      self->changesLeft = *self->keys_ - self->written_;
      emit self->progressed();
    }
  }
  // A developer tool: its texts are not translated.
  if (profileLeft) {
    if (self->keys_)
      logWarning(QStringLiteral("Clear calibration: the device left its profile; %1 of %2 keys are not written")
                     .arg(*self->keys_ - self->written_)
                     .arg(*self->keys_));
    else
      logWarning("Clear calibration: the device left its profile before its keys were read; none is written");
    if (profile.dropped) profile.dropped();
  } else if (!records) {
    logWarning("Clear calibration: the analog keys could not be read");
    if (screen)
      showShortMessage(screen, QStringLiteral("Clear calibration: the analog keys could not be read"),
                       kFailureMessageMs, ShortMessageRole::error);
  } else if (failed > 0) {
    const QString text =
        QStringLiteral("Clear calibration: %1 of %2 keys were not written").arg(failed).arg(*self->keys_);
    logWarning(text);
    if (screen) showShortMessage(screen, text, kFailureMessageMs, ShortMessageRole::error);
  }
  self->end();
  emit self->finished();
}
