#include "services/device_list/device_work.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "services/device_list/device_list.hpp"
#include "services/device_list/scoped_job.hpp"
#include "services/device_list/system_info_edits.hpp"
#include "services/ui_thread/all_answered.hpp"
#include "services/ui_thread/answer_on_drop.hpp"
#include "services/ui_thread/ui_thread.hpp"

using zuvi::runtime::Promise;
using zuvi::runtime::Task;

namespace {

// A profile switch being written: the stamps of per-profile writes go stale
// from its start, and again at its end, however it ends.
class SwitchBeingWritten {
 public:
  explicit SwitchBeingWritten(std::shared_ptr<ProfileTrack> track) : track_(std::move(track)) {
    track_->switchStarted();
  }
  SwitchBeingWritten(const SwitchBeingWritten&) = delete;
  SwitchBeingWritten& operator=(const SwitchBeingWritten&) = delete;
  ~SwitchBeingWritten() { track_->switchEnded(selected_, reportsSeen_); }
  // The device is on `profile` by its answer given when the track had
  // counted `reportsSeen` reports.
  void selected(int profile, quint64 reportsSeen) {
    selected_ = profile;
    reportsSeen_ = reportsSeen;
  }

 private:
  std::shared_ptr<ProfileTrack> track_;
  std::optional<int> selected_;
  quint64 reportsSeen_ = 0;
};

}  // namespace

DeviceWork::DeviceWork(ZuviDevice device) : device_(device) {}

DeviceWork::DeviceWork(ZuviDevice device, Detached) : device_(device), left_(true) { profiles_->deviceLeft(); }

std::shared_ptr<DeviceWork> DeviceWork::detached(ZuviDevice device) {
  return std::shared_ptr<DeviceWork>(new DeviceWork(device, Detached{}));
}

void DeviceWork::deviceLeft() {
  if (std::exchange(left_, true)) return;
  profiles_->deviceLeft();
  device_.unsub_device_status_changed();
}

void DeviceWork::tellLineChanged() {
  // Jobs end on the library's threads too: the followers hear it on the UI
  // thread, and after whatever the change's own caller does next.
  postToUi([weak = weak_from_this()] {
    if (const auto self = weak.lock()) self->lineChanged.set(self->lineChanged.value().value_or(0) + 1);
  });
}

// ---- The line ----

std::vector<std::shared_ptr<DeviceJob>> DeviceWork::jobs() const {
  std::vector<std::shared_ptr<DeviceJob>> running;
  for (const auto& kept : jobs_)
    if (auto job = kept.lock(); job && !job->ended()) running.push_back(std::move(job));
  return running;
}

void DeviceWork::add(const std::shared_ptr<DeviceJob>& job) {
  if (left_ || job->ended()) return;
  std::erase_if(jobs_, [](const auto& kept) {
    const auto job = kept.lock();
    return !job || job->ended();
  });
  jobs_.push_back(job);
  job->whenEnded().then([weak = weak_from_this()] {
    if (const auto self = weak.lock()) self->tellLineChanged();
  });
  tellLineChanged();
}

Task<bool> DeviceWork::addTransfer(
    const std::function<Task<bool>(zuvi::api::zuvi_device::device::ProgressCallback)>& start,
    zuvi::api::zuvi_device::device::ProgressCallback onProgress) {
  auto job = std::make_shared<DeviceJob>();
  add(job);
  // Called one chunk after the other on a library worker.
  auto chunks = std::make_shared<std::atomic<long>>(0);
  auto counted = [job, chunks, onProgress = std::move(onProgress)](float fraction) {
    if (fraction > 0 && chunks->load() == 0) chunks->store(std::lround(1.0 / fraction));
    const long total = chunks->load();
    job->changesLeft = int(std::max(0L, total - std::lround(double(fraction) * double(total))));
    return onProgress ? onProgress(fraction) : true;
  };
  auto transfer = start(std::move(counted));
  transfer.then([job](const auto&...) { job->end(); });
  return transfer;
}

void DeviceWork::addWriter(const std::shared_ptr<WritesOnTheirWay>& writer) {
  if (left_) return;
  std::erase_if(writers_, [](const auto& kept) { return kept.expired(); });
  if (std::none_of(writers_.begin(), writers_.end(), [&](const auto& kept) { return kept.lock() == writer; }))
    writers_.push_back(writer);
  tellLineChanged();
}

void DeviceWork::writerChanged() { tellLineChanged(); }

std::vector<std::shared_ptr<WritesOnTheirWay>> DeviceWork::writers() const {
  std::vector<std::shared_ptr<WritesOnTheirWay>> living;
  for (const auto& writer : writers_)
    if (auto kept = writer.lock()) living.push_back(std::move(kept));
  return living;
}

Task<void> DeviceWork::earlierWorkDone() { return doneOf(/*jobsWaitingForTheUser=*/true); }

Task<void> DeviceWork::earlierChangesWritten() { return doneOf(/*jobsWaitingForTheUser=*/false); }

Task<void> DeviceWork::doneOf(bool jobsWaitingForTheUser) {
  std::vector<Task<void>> pending;
  for (const auto& job : jobs())
    if (jobsWaitingForTheUser || !job->waitsForTheUser()) pending.push_back(job->whenEnded());
  std::erase_if(writers_, [](const auto& writer) { return writer.expired(); });
  for (const auto& writer : writers())
    if (auto asked = writer->askedSoFar(); !asked.is_ready()) pending.push_back(std::move(asked));
  if (pending.empty()) return Task<void>::ready();
  return pending.size() == 1 ? pending.front() : allAnswered(std::move(pending));
}

bool DeviceWork::lineIdle() const {
  if (!jobs().empty()) return false;
  const auto living = writers();
  return std::none_of(living.begin(), living.end(), [](const auto& writer) { return writer->left() > 0; });
}

std::set<JobKind> DeviceWork::runningKinds(const DeviceJob* waiting) const {
  std::set<JobKind> kinds;
  for (const auto& job : jobs())
    if (job.get() != waiting) kinds.insert(job->kind());
  return kinds;
}

std::vector<std::shared_ptr<DeviceJob>> DeviceWork::cancellableJobs() const {
  std::vector<std::shared_ptr<DeviceJob>> cancellable;
  for (auto& job : jobs())
    if (job->cancellable()) cancellable.push_back(std::move(job));
  return cancellable;
}

bool DeviceWork::calibrationWaitsForKeys() const { return runningKinds().contains(JobKind::calibration); }

void DeviceWork::cancelCalibrations() {
  for (const auto& job : cancellableJobs())
    if (job->kind() == JobKind::calibration) job->cancel();
}

int DeviceWork::changesLeft() const {
  int left = saving() ? 1 : 0;
  for (const auto& job : jobs()) left += std::max(0, job->changesLeft.load());
  for (const auto& writer : writers()) left += writer->left();
  return left;
}

// ---- Saves and the unsaved mark ----

void DeviceWork::markUnsaved() {
  if (left_) return;
  ++changeCount_;
  DeviceList::hasUnsavedChanges.value()->insert(device_.uuid);
  DeviceList::hasUnsavedChanges.notify();
}

bool DeviceWork::unsaved() const {
  const auto& marked = DeviceList::hasUnsavedChanges.value();
  return marked && marked->count(device_.uuid) > 0;
}

Task<bool> DeviceWork::save() {
  if (left_) return Task<bool>::ready(false);
  Promise<bool> done;
  auto task = done.task();
  savesAnswered_ = bothAnswered(savesAnswered_, task);
  task.then([weak = weak_from_this()](bool) {
    if (const auto self = weak.lock()) self->tellLineChanged();
  });
  tellLineChanged();
  // What a page that closed gives back goes first: the save stores the
  // user's values. An edit made while the save waits would be written after
  // it: the save waits once more, for what was asked by then.
  saveAfterEarlierWork(std::make_shared<AnswerOnDrop<bool>>(done, false), /*againAfter=*/true);
  return task;
}

void DeviceWork::saveAfterEarlierWork(SaveAnswer answer, bool againAfter) {
  if (left_) return answer->set(false);
  // The changes counted now are those the save stores once the work before
  // it is done; one made later keeps the device marked.
  const quint64 changes = changeCount_;
  const auto before = earlierWorkDone();
  if (before.is_ready()) return sendSave(answer, changes);
  before.then([self = shared_from_this(), answer, changes, againAfter] {
    postToUi([self, answer, changes, againAfter] {
      if (againAfter)
        self->saveAfterEarlierWork(answer, false);
      else
        self->sendSave(answer, changes);
    });
  });
}

void DeviceWork::sendSave(SaveAnswer answer, quint64 changesSent) {
  if (left_) return answer->set(false);
  const std::shared_ptr<SaveGuard> guard = saveGuard;
  auto settle = [self = shared_from_this(), changesSent, answer, guard](bool ok) {
    postToUi([self, changesSent, answer, guard, ok] {
      if (guard) guard->holdAgain();
      // A change made after the save went out is not stored by it.
      if (ok && !self->left_ && self->changeCount_ == changesSent) {
        DeviceList::hasUnsavedChanges.value()->erase(self->device_.uuid);
        DeviceList::hasUnsavedChanges.notify();
      }
      answer->set(ok);
    });
  };
  if (!guard) {
    device_.save_all().then(settle);
    return;
  }
  guard->giveBack().then([device = device_, settle] { device.save_all().then(settle); });
}

// ---- The profile ----

void DeviceWork::followStatus(std::function<void(const DeviceStatus&)> alsoOnLibraryThread) {
  if (left_) return;
  auto onStatus = [track = profiles_, also = std::move(alsoOnLibraryThread)](Promise<bool> answer,
                                                                            DeviceStatus status) {
    answer.set(true);
    if (status.profile) track->reported(int(*status.profile));
    if (also) also(status);
  };
  device_.sub_device_status_changed(zuvi::api::utility::create_safe_callback_device_status(std::move(onStatus)));
}

void DeviceWork::publishSwitch(ProfileSwitchState state) {
  if (profileSwitch.value() != state) profileSwitch.set(std::move(state));
}

Task<DeviceWork::ProfileSwitch> DeviceWork::switchProfile(int index) {
  ProfileSwitchState state = *profileSwitch.value();
  const bool onIt = index == profiles_->profile().value_or(0);
  if (state.wanted && switchOnItsWay_) {
    const auto answer = switchOnItsWay_->answer.task();
    // Back to the profile the device is on before anything was written: no
    // switch is left to wait for.
    if (onIt && state.waitingForEarlierWork) {
      endSwitch(ProfileSwitch::unchanged);
      return answer;
    }
    // A pick while a switch is on its way: the switches end on the last one.
    state.wanted = index;
    publishSwitch(state);
    return answer;
  }
  if (left_ || onIt) return Task<ProfileSwitch>::ready(ProfileSwitch::unchanged);
  const auto its = std::make_shared<SwitchOnItsWay>();
  switchOnItsWay_ = its;
  state.wanted = index;
  state.waitingForEarlierWork = !earlierWorkDone().is_ready();
  publishSwitch(state);
  runSwitches(shared_from_this(), its);
  return its->answer.task();
}

void DeviceWork::endSwitch(ProfileSwitch outcome) {
  const auto its = std::exchange(switchOnItsWay_, nullptr);
  ProfileSwitchState idle;
  idle.landings = profileSwitch.value()->landings;
  idle.refusals = profileSwitch.value()->refusals + (outcome == ProfileSwitch::failed ? 1 : 0);
  its->onTheLine->end();
  its->goOn.set();
  publishSwitch(idle);
  its->answer.set(outcome);
}

// Not bound to a frame: a switch asked goes on when its frame closes, and
// whoever follows the device's work sees it end.
UiFlow DeviceWork::runSwitches(std::shared_ptr<DeviceWork> self, std::shared_ptr<SwitchOnItsWay> its) {
  AnswerOnDrop<ProfileSwitch> answer(its->answer, ProfileSwitch::failed);
  const std::shared_ptr<ProfileTrack> track = self->profiles_;
  // What was asked before goes out first, to the profile it was made on,
  // and the system information a closed page gives back would undo the
  // switch. The switches are on the line from the click: a Save pressed
  // meanwhile waits for them.
  self->earlierWorkDone().then([goOn = its->goOn]() mutable { goOn.set(); });
  const ScopedJob onTheLine(self);
  its->onTheLine = onTheLine.job();
  co_await onUi(its->goOn.task());
  // Taken back while it waited.
  if (onTheLine.job()->ended()) co_return;
  {
    ProfileSwitchState state = *self->profileSwitch.value();
    state.waitingForEarlierWork = false;
    self->publishSwitch(state);
  }
  for (;;) {
    const std::optional<int> wanted = self->profileSwitch.value()->wanted;
    if (!wanted || wanted == track->profile() || self->left_) break;
    const int index = *wanted;
    std::optional<SwitchBeingWritten> beingWritten(std::in_place, track);
    // Edit the record as the device holds it now: it holds the device's
    // clock too, which an old copy would wind back.
    const auto selectProfile = [index](SystemInfo& info) {
      return info.cfg_selection(std::uint8_t(index)) ? SystemInfoEdit::write : SystemInfoEdit::refused;
    };
    quint64 reportsSeen = track->reports();
    auto written = co_await onUi(editSystemInfo(self->device_, track, selectProfile));
    if (!written) {
      beingWritten.reset();
      co_return self->endSwitch(ProfileSwitch::failed);
    }
    int selected = index;
    // The device's own profile key pressed while the switch went out: the
    // device took the key before or after the switch, which only it can
    // tell. The record read again says where it is.
    if (track->reports() != reportsSeen) {
      reportsSeen = track->reports();
      const auto keep = [](SystemInfo&) { return SystemInfoEdit::unchanged; };
      auto now = co_await onUi(editSystemInfo(self->device_, track, keep));
      if (now && now->cfg_selection())
        selected = *now->cfg_selection();
      else if (const auto reported = track->lastReported())
        selected = *reported;
      if (now) written = std::move(now);
    }
    // Over before the pages hear of the profile: what they write for it is
    // made on it.
    beingWritten->selected(selected, reportsSeen);
    beingWritten.reset();
    ProfileSwitchState state = *self->profileSwitch.value();
    // The key pressed after the pick ends it on the key's profile, unless
    // another pick came since.
    if (track->profile().value_or(selected) != index && state.wanted == index) state.wanted.reset();
    ++state.landings;
    self->lastSelection_ = std::move(written);
    self->publishSwitch(state);
  }
  self->endSwitch(ProfileSwitch::switched);
}
