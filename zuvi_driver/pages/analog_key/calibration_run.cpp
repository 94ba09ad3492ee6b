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

CalibrationRun::CalibrationRun(Start start, std::shared_ptr<DeviceWork> work)
    : DeviceJob(JobKind::calibration), start_(std::move(start)), work_(std::move(work)), writes_(this, start_.device) {
  setCancel([this] { stop(); });
}

std::shared_ptr<CalibrationRun> CalibrationRun::of(const ZuviDevice& device) {
  return DeviceList::work(device)->job<CalibrationRun>();
}

std::shared_ptr<CalibrationRun> CalibrationRun::start(Start start) {
  auto work = DeviceList::work(start.device);
  // Its followers hear its end from its own signal: it goes once that has
  // returned.
  std::shared_ptr<CalibrationRun> self(new CalibrationRun(std::move(start), work),
                                       [](CalibrationRun* ended) { ended->deleteLater(); });
  // Its marks go after the writes asked before it (a page's edit of a key
  // would end its calibration).
  auto earlier = work->earlierWorkDone();
  work->add(self);
  run(self, std::move(earlier));
  return self;
}

std::set<int> CalibrationRun::marked() const { return marked_; }

std::optional<CalibrationRun::AnalogKeyInfo2> CalibrationRun::result(int key) const {
  const auto found = results_.find(key);
  if (found == results_.end()) return std::nullopt;
  return found->second.deep_clone();
}

bool CalibrationRun::takeEdit(int key, const AnalogKeyInfo2& record) {
  // An edit of another profile's records is the page's own.
  if (!start_.profile.madeOn.current()) return false;
  const auto before = start_.before.find(key);
  if (before == start_.before.end() || results_.contains(key)) return false;
  const auto value = before->second.max_value();
  before->second = record.deep_clone();
  before->second.max_value(value);
  // Appended: neither replaces the write before it, whose answer the run
  // waits for.
  if (!marked_.contains(key)) {
    // Still to be marked, or back: written as the page has it.
    write(key, before->second, Order::append);
  } else if (cancelled()) {
    // After its write back; one refused already takes this as its write back.
    auto answer = write(key, before->second, Order::append);
    const auto [putting, first] = puttingBack_.try_emplace(key, PutBack{answer});
    if (!first) putting->second.answer = std::move(answer);
    ++putting->second.edits;
  } else {
    write(key, markedCalibrating(before->second), Order::append);
  }
  return true;
}

Task<bool> CalibrationRun::write(int key, const AnalogKeyInfo2& record, Order order) {
  AwaitedWrite written = awaitedWrite(
      [device = start_.device, version = start_.version, key, copy = record.deep_clone()] {
        return answered(device.set_analog_key_info2(std::uint8_t(key), copy, version));
      });
  ++writesAsked_;
  if (order == Order::append)
    writes_.append(std::move(written.send), start_.profile);
  else
    writes_.write(key, std::move(written.send), start_.profile);
  return written.answer;
}

Task<std::optional<CalibrationRun::AnalogKeyInfo2>> CalibrationRun::read(int key) const {
  return start_.device.get_analog_key_info2(std::uint8_t(key), start_.version);
}

// Not bound to a page: the run holds itself until it is over. Every wait
// looks afterwards whether Cancel overtook it.
UiFlow CalibrationRun::run(std::shared_ptr<CalibrationRun> self, Task<void> earlier) {
  const int turn = self->turn_;
  const auto overtaken = [&] { return self->turn_ != turn; };
  const Start& start = self->start_;
  co_await onUi(std::move(earlier));
  if (overtaken()) co_return;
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
    if (!start.profile.madeOn.current()) co_return self->leftProfile();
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
    // An edit of the key on its way (takeEdit) marks it again: what is read
    // while one is is no result.
    quint64 writesBefore = self->writesAsked_;
    bool quietBefore = self->writes_.idle();
    auto firstRead = self->read(key);
    auto read = co_await onUi(std::move(firstRead));
    if (overtaken()) co_return;
    for (int poll = 0;; ++poll) {
      // The device left the profile the calibration was started on: what
      // it answered is another profile's record. (Its status broadcast goes
      // before the answer read after it.)
      if (!start.profile.madeOn.current()) co_return self->leftProfile();
      const bool quiet = quietBefore && writesBefore == self->writesAsked_ && self->writes_.idle();
      if (poll >= analog_key::kCalibrationPolls || (quiet && analog_key::calibrationAnswered(read))) break;
      auto pause = start.clock->after(std::chrono::milliseconds(analog_key::kCalibrationPollMs));
      co_await onUi(std::move(pause));
      if (overtaken()) co_return;
      writesBefore = self->writesAsked_;
      quietBefore = self->writes_.idle();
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
      self->work_->markUnsaved();
    }
    self->results_.insert_or_assign(key, read->deep_clone());
    emit self->keyAnswered(key);
    emit self->changed();
  }
  self->over();
}

void CalibrationRun::leftProfile() {
  logWarning(QStringLiteral("Analog keys: the device left the profile of the calibration"));
  if (start_.profile.dropped) start_.profile.dropped();
  // The keys still marked stay calibrating on the profile left.
  if (!marked_.empty()) work_->markUnsaved();
  marked_.clear();
  over();
}

// Cancel: the job is marked cancelled before this runs.
void CalibrationRun::stop() {
  ++turn_;
  current_.reset();
  emit changed();
  putBack(std::static_pointer_cast<CalibrationRun>(shared_from_this()));
}

// A write of the key's own values ends its calibration on the device; the
// record written back is the key's as it is now, with the edits made on it
// since the calibration started (takeEdit). The writes are asked at once,
// in key order; an edit of a key while its write back is on its way is
// written after it, and the key is back once that last write is answered.
// (What else writes the records a calibration marks, a restore or Clear
// Calibration, waits for the run to end.)
UiFlow CalibrationRun::putBack(std::shared_ptr<CalibrationRun> self) {
  for (int key : self->marked_)
    if (const auto before = self->start_.before.find(key); before != self->start_.before.end())
      self->puttingBack_.insert_or_assign(key, PutBack{self->write(key, before->second)});
  // What is left to write back (the program's end shows it) the writer counts.
  self->changesLeft = 0;
  bool allWritten = true;
  while (!self->puttingBack_.empty()) {
    const auto [key, asked] = *self->puttingBack_.begin();
    const bool written = co_await onUi(asked.answer);
    const auto now = self->puttingBack_.find(key);
    if (now->second.edits != asked.edits) continue;
    self->puttingBack_.erase(now);
    allWritten = allWritten && written;
    if (!written) continue;
    self->marked_.erase(key);
    self->results_.insert_or_assign(key, self->start_.before.at(key).deep_clone());
    emit self->keyAnswered(key);
  }
  // A key left marked on the device is a change Save would store.
  if (!allWritten) self->work_->markUnsaved();
  self->marked_.clear();
  self->over();
}

void CalibrationRun::over() {
  current_.reset();
  end();
  emit changed();
  emit finished();
}
