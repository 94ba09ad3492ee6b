#pragma once
// Everything on its way to one device, in one place: its session's
// (DeviceList::work). The frame, the pages, Save, Connect, the device card
// and the program's end ask it and follow it; none keeps a copy of its own.
//
// - The line: the jobs on their way (single writes, flows such as a restore,
//   an upload or a calibration, commands sent in turn) with their kind and
//   their cancel, and the page writers whose writes are on their way. What
//   reads or writes the device's settings waits for the work asked before
//   it (earlierWorkDone), never for work asked later: a writer kept busy
//   holds nobody for long.
// - The saves: a save goes out once the work asked before it is done, and
//   clears the unsaved mark only when no change came after it.
// - The profile: which profile the device is on (ProfileTrack, fed by its
//   status broadcasts) and the profile switch asked from here, from the pick
//   to its answer: wanted, on its way, taken back, failed.
//
// It outlives the frame: writes go out after their page and frame are gone.
// A device that left keeps its work object for those still holding it, but
// nothing it is asked reaches the program's marks any more. UI thread, but
// for the job ends and the profile track, which the library's threads reach.
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "services/device_list/device_job.hpp"
#include "services/device_list/profile_track.hpp"
#include "services/state/state_data.hpp"
#include "services/ui_thread/answer_on_drop.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/api/zuvi_device/structures/device_info.hpp"
#include "zuvi/runtime/task.hpp"

// Something that writes to the device while it is fed (a page's writer): a
// wait for the work on its way asks it for the writes asked of it so far, and
// never waits for it to fall idle. UI thread.
struct WritesOnTheirWay {
  virtual ~WritesOnTheirWay() = default;
  // Answers once every write asked for until now has been answered (or
  // dropped); at once when none is on its way.
  virtual zuvi::runtime::Task<void> askedSoFar() = 0;
  // The writes asked for and not answered yet.
  virtual int left() const = 0;
};

// How a page that holds settings of the device away from the user's own
// values while it is open (the LCD screen page holds the screen in the mode
// of the layer being laid out) keeps them out of a save: `giveBack` answers
// once the device holds the user's values again, the save goes out, and
// `holdAgain` runs once it has answered. UI thread.
struct SaveGuard {
  std::function<zuvi::runtime::Task<void>()> giveBack;
  std::function<void()> holdAgain;
};

// The profile switch asked from here, as the frame shows it.
struct ProfileSwitchState {
  // The profile picked last while a switch is on its way; none when idle.
  std::optional<int> wanted;
  // The switch waits for the work asked before the pick (it goes to the
  // profile it was made on); nothing of it has been written yet.
  bool waitingForEarlierWork = false;
  // Counted up each time the device took a switch asked from here:
  // lastSelection holds the system information it answered.
  quint64 landings = 0;
  // Counted up each time the device refused one; the switches end there.
  quint64 refusals = 0;
  bool operator==(const ProfileSwitchState&) const = default;
};

class DeviceWork : public std::enable_shared_from_this<DeviceWork> {
 public:
  using ZuviDevice = zuvi::api::zuvi_device::ZuviDevice;
  using SystemInfo = zuvi::api::zuvi_device::structures::SystemInfo;
  using DeviceStatus = zuvi::api::zuvi_device::DeviceStatus;

  explicit DeviceWork(ZuviDevice device);
  // A device no longer listed: its work goes nowhere (DeviceList::work of a
  // device it does not hold).
  static std::shared_ptr<DeviceWork> detached(ZuviDevice device);

  const ZuviDevice& device() const { return device_; }
  // The device left: nothing marks it any more, and its profile stamps stay
  // current (a write to a device that left fails as it would).
  void deviceLeft();
  bool left() const { return left_; }

  // Notified on the UI thread whenever the line changes: a job added or
  // ended, a writer busy or idle, a save asked or answered. Followers ask
  // again what they show.
  StateData<quint64> lineChanged{quint64(0)};

  // ---- The line ----
  // Answers once all the work asked until now is done: every job added has
  // ended, a calibration waiting for the user's keys included, and every
  // write asked of the writers has been answered; at once when nothing is on
  // its way. What must go out after everything asked before it (a save, a
  // profile switch, a command, a calibration's marks) waits for it. So do
  // the flows that read or write the records a calibration marks: a backup,
  // which keeps what the device holds as a save does, and a restore and
  // Clear Calibration, whose records a calibration still waiting for its
  // keys would undo (the keys it marks later get their records from before).
  zuvi::runtime::Task<void> earlierWorkDone();
  // Answers once the changes asked until now are written: every job added
  // has ended but those waiting for the user's keys (a calibration), and
  // every write asked of the writers has been answered. What reads the
  // device's settings (a page's load, the frame opened, Connect) waits for
  // it, so that it reads the values asked for before it.
  zuvi::runtime::Task<void> earlierChangesWritten();
  // No job and no write on its way now.
  bool lineIdle() const;
  // Puts `job` on the line until it ends. A job that waits for the work
  // before it takes that wait (earlierWorkDone) before it is added, or it
  // would wait for itself.
  void add(const std::shared_ptr<DeviceJob>& job);
  // A single write on the line, ended with its answer.
  template <typename T>
  zuvi::runtime::Task<T> addWrite(zuvi::runtime::Task<T> write) {
    auto job = std::make_shared<DeviceJob>();
    add(job);
    write.then([job](const auto&...) { job->end(); });
    return write;
  }
  // A transfer written chunk by chunk (a picture, the menu images) on the
  // line, ended with its answer: `start` sends it with the progress callback
  // given, which counts the chunks left on its job from the fractions the
  // library tells after each chunk (the first is 1/n of n), then asks
  // `onProgress`.
  zuvi::runtime::Task<bool> addTransfer(
      const std::function<zuvi::runtime::Task<bool>(zuvi::api::zuvi_device::device::ProgressCallback)>& start,
      zuvi::api::zuvi_device::device::ProgressCallback onProgress = {});
  // Sends `send()` once the work asked before has been done (a restart, a
  // reset or the lock must not overtake the edits before them), on the line
  // from the call; answers what it answers, and a failure when it throws.
  template <typename T>
  zuvi::runtime::Task<T> sendAfterEarlierWork(std::function<zuvi::runtime::Task<T>()> send) {
    zuvi::runtime::Task<void> before = earlierWorkDone();
    auto job = std::make_shared<DeviceJob>();
    add(job);
    zuvi::runtime::Promise<T> answer;
    answer.task().then([job](const auto&...) { job->end(); });
    sendAfter(std::move(before), std::move(send), answer);
    return answer.task();
  }
  // Adds a writer whose writes the waits wait for, while it lives; adding it
  // again changes nothing. It tells of a write asked or answered with
  // writerChanged.
  void addWriter(const std::shared_ptr<WritesOnTheirWay>& writer);
  void writerChanged();

  // The writers that live.
  std::vector<std::shared_ptr<WritesOnTheirWay>> writers() const;
  // The jobs on their way now, oldest first.
  std::vector<std::shared_ptr<DeviceJob>> jobs() const;
  // The oldest job of type `Job` on its way, or nullptr.
  template <typename Job>
  std::shared_ptr<Job> job() const {
    for (const auto& running : jobs())
      if (auto found = std::dynamic_pointer_cast<Job>(running)) return found;
    return nullptr;
  }
  // The kinds of the jobs on their way now, but `waiting`'s (a wait that is
  // on the line itself).
  std::set<JobKind> runningKinds(const DeviceJob* waiting = nullptr) const;
  // The jobs that the user may stop, among those on their way now.
  std::vector<std::shared_ptr<DeviceJob>> cancellableJobs() const;
  // Whether a calibration waits for the user's keys now: those who wait for
  // it offer its Cancel.
  bool calibrationWaitsForKeys() const;
  // Cancels the calibrations waiting for the user's keys: each writes its
  // keys back as they were and ends once that is answered.
  void cancelCalibrations();
  // The changes on their way and not answered yet: the writes of the
  // writers, what the jobs have left and the saves asked for.
  int changesLeft() const;

  // ---- Saves and the unsaved mark ----
  // Makes the device store every setting written so far. It goes out once
  // the work asked before it is done, and then what was asked while it
  // waited. On success the unsaved mark goes, unless a change was made after
  // that (it may reach the device after the save). A save guard's settings
  // are given back for it. The answer also comes after the frame closed;
  // a wait that never ends (the program ends first) answers false.
  zuvi::runtime::Task<bool> save();
  // The saves asked for and not answered yet (the program's end waits).
  bool saving() const { return !savesAnswered_.is_ready(); }
  zuvi::runtime::Task<void> savesAnswered() const { return savesAnswered_; }
  // A change was written: the device has unsaved changes.
  void markUnsaved();
  // The changes marked so far.
  quint64 changeCount() const { return changeCount_; }
  bool unsaved() const;
  // Set while a page holds settings away from the user's values.
  std::shared_ptr<SaveGuard> saveGuard;

  // ---- The profile ----
  const std::shared_ptr<ProfileTrack>& profiles() const { return profiles_; }
  // Follows the device's status broadcasts: the profile track hears each,
  // and `alsoOnLibraryThread` (the open frame's) after it. Each call
  // replaces the follower before it.
  void followStatus(std::function<void(const DeviceStatus&)> alsoOnLibraryThread = {});

  enum class ProfileSwitch { unchanged, switched, failed };
  StateData<ProfileSwitchState> profileSwitch{ProfileSwitchState{}};
  // Selects profile `index` on the device once the work asked before has
  // been done (an edit belongs to the profile it was made on); on the line
  // from the call. A pick while a switch is on its way joins it, and the
  // switches end on the profile picked last; a switch the device refuses
  // ends them. The profile the device is on, picked while the switch still
  // waits for that work, takes the pick back: the switch ends there, off the
  // line and unchanged, and writes nothing later.
  zuvi::runtime::Task<ProfileSwitch> switchProfile(int index);
  // The system information the device answered to the last switch it made.
  const std::optional<SystemInfo>& lastSelection() const { return lastSelection_; }

 private:
  struct Detached {};
  DeviceWork(ZuviDevice device, Detached);
  template <typename T>
  static zuvi::runtime::Task<void> sendAfter(zuvi::runtime::Task<void> before,
                                             std::function<zuvi::runtime::Task<T>()> send,
                                             zuvi::runtime::Promise<T> answer) {
    co_await before;
    // A send that throws answers a failure: nobody waits for ever.
    try {
      answer.set(co_await send());
    } catch (...) {
      answer.fail(zuvi::runtime::exception_text(std::current_exception()));
    }
  }
  zuvi::runtime::Task<void> doneOf(bool jobsWaitingForTheUser);
  // Tells the followers, from the UI thread, that the line changed.
  void tellLineChanged();
  using SaveAnswer = std::shared_ptr<AnswerOnDrop<bool>>;
  void saveAfterEarlierWork(SaveAnswer answer, bool againAfter);
  void sendSave(SaveAnswer answer, quint64 changesSent);
  // The switch asked from here, from the pick to its end.
  struct SwitchOnItsWay {
    zuvi::runtime::Promise<ProfileSwitch> answer;
    // On the line from the click: a Save or a load asked meanwhile waits
    // for it.
    std::shared_ptr<DeviceJob> onTheLine;
    // Set once the work asked before the pick is done, or the pick is taken
    // back.
    zuvi::runtime::Promise<void> goOn;
  };
  void publishSwitch(ProfileSwitchState state);
  static UiFlow runSwitches(std::shared_ptr<DeviceWork> self, std::shared_ptr<SwitchOnItsWay> its);
  // The switch on its way is over: off the line, the frame told, then its
  // answer given.
  void endSwitch(ProfileSwitch outcome);

  const ZuviDevice device_;
  bool left_ = false;
  std::shared_ptr<ProfileTrack> profiles_ = std::make_shared<ProfileTrack>();
  // Each job on its way lives while its flow runs (or its write waits).
  std::vector<std::weak_ptr<DeviceJob>> jobs_;
  std::vector<std::weak_ptr<WritesOnTheirWay>> writers_;
  // Changes written so far: a save clears the unsaved mark only when no
  // change came after it was sent.
  quint64 changeCount_ = 0;
  zuvi::runtime::Task<void> savesAnswered_ = zuvi::runtime::Task<void>::ready();
  // None while no switch is on its way.
  std::shared_ptr<SwitchOnItsWay> switchOnItsWay_;
  std::optional<SystemInfo> lastSelection_;
};
