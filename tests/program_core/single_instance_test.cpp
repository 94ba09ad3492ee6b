// The program's guard against a second running copy: a lock file that one
// copy holds while it runs.
#include "app/single_instance.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using State = SingleInstance::State;

struct SingleInstanceLock : ::testing::Test {
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("zuvi_driver.lock"));
};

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
TEST_F(SingleInstanceLock, ACopyRestartingAfterAnUpdateLetsTheNewOneIn) {
  SingleInstance running(path);
  ASSERT_EQ(running.state(), State::owner);
  SingleInstance::releaseForRestart();
  SingleInstance replacement(path);
  EXPECT_EQ(replacement.state(), State::owner);
}

// A copy in another process that dies without any clean-up leaves its lock
// file behind; the next copy takes it over.
TEST_F(SingleInstanceLock, TheLockOfACopyThatDiedIsTakenOver) {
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
  EXPECT_EQ(SingleInstance(path).state(), State::owner);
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
