#include "pages/analog_key/calibration_run.hpp"

#include <chrono>

#include "pages/analog_key/analog_key_model.hpp"
#include "services/device_list/device_list.hpp"
#include "services/log/log.hpp"
#include "services/ui_thread/awaited_write.hpp"
#include "services/ui_thread/write_answer.hpp"

using zuvi::runtime::Task;

namespace {

CalibrationRun::AnalogKeyInfo2 markedCalibrating(const CalibrationRun::AnalogKeyInfo2& record) {
  auto marked = record.deep_clone();
  marked.max_value(analog_key::kCalibrating);
  return marked;
}

}  // namespace

CalibrationRun::CalibrationRun(Start start)
    : DeviceJob(JobKind::calibration), start_(std::move(start)), writes_(this, start_.device) {
  setCancel([this] { stop(); });
}

std::shared_ptr<CalibrationRun> CalibrationRun::of(const ZuviDevice& device) {
  return DeviceList::work(device)->job<CalibrationRun>();
}

std::shared_ptr<CalibrationRun> CalibrationRun::start(Start start) {
  const auto work = DeviceList::work(start.device);
  // Its followers hear its end from its own signal: it goes once that has
  // returned.
  std::shared_ptr<CalibrationRun> self(new CalibrationRun(std::move(start)),
                                       [](CalibrationRun* ended) { ended->deleteLater(); });
  work->add(self);
  run(self);
  return self;
}

std::set<int> CalibrationRun::marked() const { return marked_; }

std::optional<CalibrationRun::AnalogKeyInfo2> CalibrationRun::result(int key) const {
  const auto found = results_.find(key);
  if (found == results_.end()) return std::nullopt;
  return found->second.deep_clone();
}

void CalibrationRun::recordEdited(int key, const AnalogKeyInfo2& record) {
  const auto before = start_.before.find(key);
  if (before == start_.before.end() || !marked_.contains(key)) return;
  const auto value = before->second.max_value();
  before->second = record.deep_clone();
  before->second.max_value(value);
}

Task<bool> CalibrationRun::write(int key, const AnalogKeyInfo2& record) {
  AwaitedWrite written = awaitedWrite(
      [device = start_.device, version = start_.version, key, copy = record.deep_clone()] {
        return answered(device.set_analog_key_info2(std::uint8_t(key), copy, version));
      });
  writes_.write(key, std::move(written.send), start_.profile);
  return written.answer;
}

Task<std::optional<CalibrationRun::AnalogKeyInfo2>> CalibrationRun::read(int key) const {
  return start_.device.get_analog_key_info2(std::uint8_t(key), start_.version);
}

// Not bound to a page: the run holds itself until it is over. Every wait
// looks afterwards whether Cancel overtook it.
UiFlow CalibrationRun::run(std::shared_ptr<CalibrationRun> self) {
  const int turn = self->turn_;
  const auto overtaken = [&] { return self->turn_ != turn; };
  const Start& start = self->start_;
  if (start.scope == Scope::allKeys) {
    self->marked_.insert(start.keys.begin(), start.keys.end());
    emit self->changed();
    const auto edited = start.before.find(start.edited);
    bool written = false;
    if (edited != start.before.end()) {
      // Asked in a statement of its own: GCC destroys a temporary of an
      // awaited expression twice.
      auto marked = self->write(analog_key::kAllKeys, markedCalibrating(edited->second));
      written = co_await onUi(std::move(marked));
    }
    if (overtaken()) co_return;
    if (!written) {
      logWarning(QStringLiteral("Analog keys: the calibration could not be started"));
      self->marked_.clear();
      co_return self->over();
    }
  }
  for (int key : start.keys) {
    self->current_ = key;
    if (start.scope == Scope::eachKey) {
      self->marked_.insert(key);
      emit self->changed();
      const auto before = start.before.find(key);
      bool written = false;
      if (before != start.before.end()) {
        auto marked = self->write(key, markedCalibrating(before->second));
        written = co_await onUi(std::move(marked));
      }
      if (overtaken()) co_return;
      if (!written) {
        logWarning(QStringLiteral("Analog key %1: calibration failed").arg(key));
        self->marked_.erase(key);
        emit self->changed();
        continue;
      }
    } else {
      emit self->changed();
    }
    auto firstRead = self->read(key);
    auto read = co_await onUi(std::move(firstRead));
    if (overtaken()) co_return;
    for (int poll = 0; poll < analog_key::kCalibrationPolls && !analog_key::calibrationAnswered(read); ++poll) {
      // The device left the profile the calibration was started on: what
      // it answers now is another profile's.
      if (!start.profile.madeOn.current()) {
        logWarning(QStringLiteral("Analog keys: the device left the profile of the calibration"));
        if (start.profile.dropped) start.profile.dropped();
        self->marked_.clear();
        co_return self->over();
      }
      auto pause = start.clock->after(std::chrono::milliseconds(analog_key::kCalibrationPollMs));
      co_await onUi(std::move(pause));
      if (overtaken()) co_return;
      auto again = self->read(key);
      read = co_await onUi(std::move(again));
      if (overtaken()) co_return;
    }
    self->marked_.erase(key);
    if (!read) {
      logWarning(QStringLiteral("Analog key %1: calibration failed").arg(key));
      emit self->changed();
      continue;
    }
    if (read->max_value() == analog_key::kCalibrating) {
      logWarning(QStringLiteral("Analog key %1 is still calibrating").arg(key));
    } else {
      // The device holds a new calibration: Save stores it.
      DeviceList::work(start.device)->markUnsaved();
    }
    self->results_.insert_or_assign(key, read->deep_clone());
    emit self->keyAnswered(key);
    emit self->changed();
  }
  self->over();
}

// Cancel: the job is marked cancelled before this runs.
void CalibrationRun::stop() {
  ++turn_;
  current_.reset();
  emit changed();
  putBack(std::static_pointer_cast<CalibrationRun>(shared_from_this()));
}

// A write of the key's own values ends its calibration on the device; the
// record written back is the key's as it is now.
UiFlow CalibrationRun::putBack(std::shared_ptr<CalibrationRun> self) {
  std::vector<std::pair<int, Task<bool>>> answers;
  for (int key : self->marked_)
    if (const auto before = self->start_.before.find(key); before != self->start_.before.end())
      answers.emplace_back(key, self->write(key, before->second));
  bool allWritten = true;
  for (auto& [key, answer] : answers) {
    const bool written = co_await onUi(std::move(answer));
    allWritten = allWritten && written;
    if (!written) continue;
    self->marked_.erase(key);
    self->results_.insert_or_assign(key, self->start_.before.at(key).deep_clone());
    emit self->keyAnswered(key);
  }
  // A key left marked on the device is a change Save would store.
  if (!allWritten) DeviceList::work(self->start_.device)->markUnsaved();
  self->marked_.clear();
  self->over();
}

void CalibrationRun::over() {
  current_.reset();
  end();
  emit changed();
  emit finished();
}
