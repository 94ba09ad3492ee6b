#pragma once
// One running copy of the program per user. The running copy holds an
// exclusive lock (flock) on a file in the user's runtime folder; a second copy
// finds it taken and stops before it touches any device, so two copies never
// share a device's hidraw node. The kernel drops the lock when its holder
// ends, however it ends, so a copy that died leaves nothing that blocks the
// next start. The file itself stays: removing it could let a third copy lock
// a new file while a second still holds the old one.
//
// The running copy also listens on a local socket beside the lock file, so a
// second copy can ask it to show its window before ending. The socket is open
// to the user alone (mode 0700, in a folder only the user may enter): nobody
// else can make the window jump up.
#include <QObject>
#include <QString>

class QLocalServer;

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  enum class State {
    owner,           // this copy holds the lock
    anotherRunning,  // another running copy holds it
    unchecked,       // the lock file cannot be used; see error()
  };

  // Tries the lock at `lockPath` at once, creating the file when it is
  // missing; the owner then listens on socketPath(). Both are held until this
  // object is destroyed. An empty path is unchecked.
  explicit SingleInstance(const QString& lockPath, QObject* parent = nullptr);
  ~SingleInstance() override;

  State state() const { return state_; }
  // For State::unchecked, why the lock could not be tried; for the owner, why
  // later copies cannot reach it (empty when they can).
  const QString& error() const { return error_; }

  // For State::anotherRunning: asks the running copy to show its window, and
  // whether it confirmed. Blocks for at most a few seconds, for a copy that is
  // about to end anyway.
  bool askRunningCopyToShow() const;

  // The socket the owner of `lockPath` listens on: beside the lock file,
  // named after it with the suffix ".socket".
  static QString socketPath(const QString& lockPath);

  // The program's lock file: in XDG_RUNTIME_DIR, or where that is unset or
  // unsafe (not a folder of the user's own, open to nobody else) in a private
  // folder that Qt makes under the temporary folder. Empty when there is no
  // such folder.
  static QString defaultLockPath();

  // Lets go of the lock (and the socket) this process holds, so that the copy
  // it starts to replace itself (after an update) may take them while this
  // one exits.
  static void releaseForRestart();

 signals:
  // The owner: a later copy asked for the window.
  void showRequested();

 private:
  void listen();

  static inline SingleInstance* owner_ = nullptr;
  int fd_ = -1;
  State state_ = State::unchecked;
  QString error_;
  QString socketPath_;
  QLocalServer* server_ = nullptr;
};
