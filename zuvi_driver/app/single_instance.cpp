#include "app/single_instance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

namespace {

QString describe(const QString& path, int error) {
  return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace

SingleInstance::SingleInstance(const QString& lockPath) {
  if (lockPath.isEmpty()) {
    error_ = QStringLiteral("no runtime folder for the lock file");
    return;
  }
  // No following of a planted link, and no leak of the lock into programs
  // started from here.
  fd_ = ::open(QFile::encodeName(lockPath).constData(),
               O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) {
    error_ = describe(lockPath, errno);
    return;
  }
  int failure = 0;
  do {
    failure = ::flock(fd_, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
  } while (failure == EINTR);
  if (failure == 0) {
    state_ = State::owner;
    owner_ = this;
  }
  else if (failure == EWOULDBLOCK)
    state_ = State::anotherRunning;
  else
    error_ = describe(lockPath, failure);
  if (state_ != State::owner) {
    ::close(fd_);
    fd_ = -1;
  }
}

SingleInstance::~SingleInstance() {
  if (owner_ == this) owner_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
}

void SingleInstance::releaseForRestart() {
  if (!owner_) return;
  ::close(owner_->fd_);
  owner_->fd_ = -1;
  owner_ = nullptr;
}

QString SingleInstance::defaultLockPath() {
  // Qt checks XDG_RUNTIME_DIR (owned by the user, mode 0700) and otherwise
  // makes and checks /tmp/runtime-<user> the same way.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) return {};
  return folder + QStringLiteral("/zuvi_driver.lock");
}
