// The program's guard against a second running copy: a lock file that one
// copy holds while it runs, and the socket through which a second copy asks
// it to show its window.
#include "app/single_instance.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <future>
#include <optional>

#include "ui_test_support.hpp"

namespace {

using State = SingleInstance::State;

struct SingleInstanceLock : ::testing::Test {
  int argc = 0;
  QCoreApplication app{argc, nullptr};
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("zuvi_driver.lock"));
};

// A second copy started beside the owner of `lockPath`: on a thread of its
// own, while this one runs the owner's event loop. Whether the owner
// confirmed the request to show its window.
bool secondCopyAsksToShow(const QString& lockPath) {
  auto asked = std::async(std::launch::async, [lockPath] {
    SingleInstance second(lockPath);
    return second.state() == State::anotherRunning && second.askRunningCopyToShow();
  });
  program_test::processUntil(
      [&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000);
  return asked.get();
}

// A socket at `socketPath` that takes connections but never answers, while
// the returned descriptor is open.
int bindSocket(const QString& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(socketPath);
  std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 1) != 0)
    ADD_FAILURE() << "cannot bind " << name.constData();
  return fd;
}

TEST_F(SingleInstanceLock, AHeldLockRefusesUntilItsHolderEnds) {
  {
    SingleInstance running(path);
    ASSERT_EQ(running.state(), State::owner);
    SingleInstance second(path);
    EXPECT_EQ(second.state(), State::anotherRunning);
  }
  SingleInstance next(path);
  EXPECT_EQ(next.state(), State::owner);
}

// A copy replacing itself after an update lets go of the lock first, so the
// new copy starts while the old one is still exiting.
// The old copy ends after the new one started, and leaves it reachable.
TEST_F(SingleInstanceLock, ACopyRestartingAfterAnUpdateLetsTheNewOneIn) {
  std::optional<SingleInstance> running(std::in_place, path);
  ASSERT_EQ(running->state(), State::owner);
  SingleInstance::releaseForRestart();
  SingleInstance replacement(path);
  EXPECT_EQ(replacement.state(), State::owner);
  EXPECT_EQ(replacement.error(), QString());
  running.reset();
  EXPECT_TRUE(secondCopyAsksToShow(path));
}

// Every later copy is heard, each once.
TEST_F(SingleInstanceLock, ASecondCopyAsksTheRunningOneToShowItsWindow) {
  SingleInstance running(path);
  ASSERT_EQ(running.state(), State::owner);
  EXPECT_EQ(running.error(), QString());
  int requests = 0;
  QObject::connect(&running, &SingleInstance::showRequested, [&] { ++requests; });
  for (int copy = 1; copy <= 2; ++copy) {
    EXPECT_TRUE(secondCopyAsksToShow(path));
    EXPECT_TRUE(program_test::processUntil([&] { return requests == copy; }));
  }
  program_test::settle();
  EXPECT_EQ(requests, 2);
}

// Only the user reaches the socket: it lies in the lock's own (private)
// folder and is open to its owner alone.
TEST_F(SingleInstanceLock, TheSocketIsTheUsersAlone) {
  SingleInstance running(path);
  ASSERT_EQ(running.state(), State::owner);
  const QString socketPath = SingleInstance::socketPath(path);
  EXPECT_EQ(socketPath, dir.filePath(QStringLiteral("zuvi_driver.socket")));
  struct stat status {};
  ASSERT_EQ(lstat(QFile::encodeName(socketPath).constData(), &status), 0);
  EXPECT_TRUE(S_ISSOCK(status.st_mode));
  EXPECT_EQ(status.st_uid, geteuid());
  EXPECT_EQ(status.st_mode & 077, 0u) << std::oct << status.st_mode;
}

// A second copy that gets no answer says so rather than waiting on: the lock
// holder may listen on no socket, or not answer on it.
TEST_F(SingleInstanceLock, AnUnansweredRequestFails) {
  const int lock = open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
  for (const bool listening : {false, true}) {
    SCOPED_TRACE(listening ? "silent socket" : "no socket");
    const int silent = listening ? bindSocket(SingleInstance::socketPath(path)) : -1;
    SingleInstance second(path);
    ASSERT_EQ(second.state(), State::anotherRunning);
    EXPECT_FALSE(second.askRunningCopyToShow());
    if (silent >= 0) close(silent);
  }
  close(lock);
}

// A copy in another process that dies without any clean-up leaves its lock
// file and its socket behind; the next copy takes both over.
TEST_F(SingleInstanceLock, TheLockAndSocketOfACopyThatDiedAreTakenOver) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t copy = fork();
  ASSERT_GE(copy, 0);
  if (copy == 0) {
    alarm(60);  // never outlives a test that failed before killing it
    SingleInstance running(path);
    const char held = running.state() == State::owner ? 'y' : 'n';
    if (write(ready[1], &held, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  close(ready[0]);
  ASSERT_EQ(held, 'y');
  EXPECT_EQ(SingleInstance(path).state(), State::anotherRunning);

  ASSERT_EQ(kill(copy, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(copy, &status, 0), copy);
  ASSERT_TRUE(QFile::exists(path));
  ASSERT_TRUE(QFile::exists(SingleInstance::socketPath(path)));
  SingleInstance next(path);
  EXPECT_EQ(next.state(), State::owner);
  EXPECT_EQ(next.error(), QString());
  EXPECT_TRUE(secondCopyAsksToShow(path));
}

// A lock file that cannot be used neither refuses nor claims the lock; a
// link planted in its place is never followed.
TEST_F(SingleInstanceLock, AnUnusableLockFileLeavesTheCopyUnchecked) {
  const QString planted = dir.filePath(QStringLiteral("planted.lock"));
  const QString target = dir.filePath(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QFile::link(target, planted));
  for (const QString& unusable :
       {QString(), dir.filePath(QStringLiteral("missing/zuvi_driver.lock")), planted}) {
    SingleInstance copy(unusable);
    EXPECT_EQ(copy.state(), State::unchecked) << unusable.toStdString();
    EXPECT_FALSE(copy.error().isEmpty()) << unusable.toStdString();
  }
  EXPECT_FALSE(QFile::exists(target));
}

TEST_F(SingleInstanceLock, TheDefaultLockFileIsInTheRuntimeFolder) {
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
  const QString lockPath = SingleInstance::defaultLockPath();
  if (saved.isNull())
    qunsetenv("XDG_RUNTIME_DIR");
  else
    qputenv("XDG_RUNTIME_DIR", saved);
  EXPECT_EQ(lockPath, dir.filePath(QStringLiteral("zuvi_driver.lock")));
}

}  // namespace
