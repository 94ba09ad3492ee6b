#pragma once
// Which profile a device is on, as far as the program can tell, and whether
// that may have changed since an edit was made.
//
// The device writes a record it keeps per profile (keys, advanced keys, LEDs
// and their effect, analog keys, the gamepad record) into the profile it is
// on when the write arrives. So each such write carries a stamp of the
// profile it was made on, and is sent only while the stamp is current: the
// device has not been seen leaving that profile and no switch asked from
// here is being written. A switch asked from here counts as a change as it
// is written and again as it ends; the device's own profile key reaches the
// program through its status broadcasts.
//
// One per device session; it outlives the frame (writes go out after their
// page and frame are gone). Thread-safe: status broadcasts arrive on the
// library's threads, and a restore checks its stamp there.
#include <QtGlobal>
#include <memory>
#include <mutex>
#include <optional>

class ProfileTrack;

// The profile an edit was made on. A stamp without a track (no session: the
// device left) is always current: a write to a device that left fails as it
// would.
struct ProfileStamp {
  std::shared_ptr<const ProfileTrack> track;
  quint64 changes = 0;
  bool current() const;
};

class ProfileTrack : public std::enable_shared_from_this<ProfileTrack> {
 public:
  // The profile the device is on, as last read, switched to or reported.
  std::optional<int> profile() const;
  ProfileStamp stamp() const;
  // How often the device reported a profile anew, and the profile its live
  // status last named: its own profile key counts, never a switch asked from
  // here.
  quint64 reports() const;
  std::optional<int> lastReported() const;

  // The frame read the device's selection as it opened.
  void opened(int profile);
  // A status broadcast of the device named `profile`. Only a profile it
  // reports anew counts, and any while a switch from here goes out (the
  // device may have left the profile it reported). The library's live
  // status takes the profile read or selected from here as well, and so
  // does the track (opened, switchEnded): the device's own key back to the
  // profile it broadcast before a switch from here is a change.
  void reported(std::optional<int> profile);
  // A switch asked from here is being written, and its answer: the profile
  // selected, or none when it failed. The count of changes only goes up:
  // the stamps taken before a switch are stale after it, however it ended
  // (a page that still shows the profile reads it again for new ones).
  // `reportsSeen`: the reports counted when the device gave the answer the
  // selection rests on; a report after it is newer and stays.
  void switchStarted();
  void switchEnded(std::optional<int> selected, quint64 reportsSeen);
  // The device left: its stamps stay current from now on.
  void deviceLeft();

  // Whether the user is still to be told that writes made on a profile the
  // device has left were dropped: true once per change, so that pages and
  // writers dropping writes for one change say it once between them.
  bool firstToTellOfDrop();

 private:
  friend struct ProfileStamp;
  bool stampCurrent(quint64 changes) const;

  mutable std::mutex mutex_;
  std::optional<int> profile_;
  std::optional<int> lastReported_;
  quint64 changes_ = 0;
  quint64 reports_ = 0;
  int switchesBeingWritten_ = 0;
  bool left_ = false;
  std::optional<quint64> toldAt_;
};
