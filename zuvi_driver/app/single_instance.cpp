#include "app/single_instance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <cstring>

namespace {

// What a later copy says through the socket, and what the owner answers.
constexpr char kShowRequest[] = "show\n";
constexpr char kShownAnswer[] = "shown\n";
// The owner listens right after it takes the lock, so a later copy that
// cannot connect at once has met one starting at the same moment.
constexpr int kConnectLimitMs = 1000;
constexpr int kConnectRetryMs = 50;
// The owner answers from its event loop, which start-up keeps free.
constexpr int kAnswerLimitMs = 5000;

QString describe(const QString& path, int error) {
  return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

int remainingMs(const QDeadlineTimer& deadline) { return int(deadline.remainingTime()); }

}  // namespace

SingleInstance::SingleInstance(const QString& lockPath, QObject* parent) : QObject(parent) {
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
  socketPath_ = socketPath(lockPath);
  if (state_ == State::owner) listen();
}

// The socket goes before the lock: closing the server removes its file, which
// by then may be the socket of the next owner.
SingleInstance::~SingleInstance() {
  if (owner_ == this) owner_ = nullptr;
  if (server_) server_->close();
  if (fd_ >= 0) ::close(fd_);
}

void SingleInstance::listen() {
  server_ = new QLocalServer(this);
  // Qt binds the socket in a private folder, sets these rights and only then
  // moves it into place.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // Only the lock's holder gets here: a socket file already there was left
  // by a copy that died.
  QLocalServer::removeServer(socketPath_);
  if (!server_->listen(socketPath_)) {
    error_ = QStringLiteral("%1: %2").arg(socketPath_, server_->errorString());
    return;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (!peer->canReadLine()) {
          // More than a request without its line's end is no request.
          if (peer->bytesAvailable() >= qint64(sizeof kShowRequest)) peer->abort();
          return;
        }
        const bool asked = peer->readLine() == kShowRequest;
        if (asked) peer->write(kShownAnswer);
        peer->disconnectFromServer();
        if (asked) emit showRequested();
      });
    }
  });
}

bool SingleInstance::askRunningCopyToShow() const {
  if (state_ != State::anotherRunning) return false;
  QLocalSocket socket;
  const QDeadlineTimer connecting(kConnectLimitMs);
  for (;;) {
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(remainingMs(connecting))) break;
    if (connecting.hasExpired()) return false;
    QThread::msleep(kConnectRetryMs);
  }
  const QDeadlineTimer answering(kAnswerLimitMs);
  socket.write(kShowRequest);
  while (!socket.canReadLine())
    if (!socket.waitForReadyRead(remainingMs(answering))) return false;
  return socket.readLine() == kShownAnswer;
}

QString SingleInstance::socketPath(const QString& lockPath) {
  const QFileInfo lock(lockPath);
  return lock.path() + u'/' + lock.completeBaseName() + QStringLiteral(".socket");
}

void SingleInstance::releaseForRestart() {
  if (!owner_) return;
  if (owner_->server_) owner_->server_->close();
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
