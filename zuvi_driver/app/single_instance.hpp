#pragma once
// One running copy of the program per user. The running copy holds an
// exclusive lock (flock) on a file in the user's runtime folder; a second copy
// finds it taken and stops before it touches any device, so two copies never
// share a device's hidraw node. The kernel drops the lock when its holder
// ends, however it ends, so a copy that died leaves nothing that blocks the
// next start. The file itself stays: removing it could let a third copy lock
// a new file while a second still holds the old one.
#include <QString>

class SingleInstance {
 public:
  enum class State {
    owner,           // this copy holds the lock
    anotherRunning,  // another running copy holds it
    unchecked,       // the lock file cannot be used; see error()
  };

  // Tries the lock at `lockPath` at once, creating the file when it is
  // missing. Held until this object is destroyed. An empty path is unchecked.
  explicit SingleInstance(const QString& lockPath);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  State state() const { return state_; }
  // Why the lock could not be tried, for State::unchecked.
  const QString& error() const { return error_; }

  // The program's lock file: in XDG_RUNTIME_DIR, or where that is unset or
  // unsafe (not a folder of the user's own, open to nobody else) in a private
  // folder that Qt makes under the temporary folder. Empty when there is no
  // such folder.
  static QString defaultLockPath();

  // Lets go of the lock this process holds, so that the copy it starts to
  // replace itself (after an update) may take it while this one exits.
  static void releaseForRestart();

 private:
  static inline SingleInstance* owner_ = nullptr;
  int fd_ = -1;
  State state_ = State::unchecked;
  QString error_;
};
