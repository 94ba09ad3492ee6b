/*
 * Exercises saving bytes to disk by two routes: through the save dialog, where the outcome carries
 * the chosen path, and by a direct write to a given path. The fixture supplies the application
 * object, a temporary folder for the files and a scripted answer to the dialog. A dialog test
 * queues its answer first, then awaits the save, and finally compares the outcome, the printed
 * output and the folder's content.
 */
#include "services/files/file_save.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "program_core/ui_test_support.hpp"

namespace {

using program_test::await;

struct Saving : ::testing::Test {
  // Declared before app because QApplication keeps a reference to argc, which must stay valid as
  // long as the application does.
  int argc = 0;
  QApplication app{argc, nullptr};
  QTemporaryDir dir;

  // Answers the save dialog once it shows: a path, or cancel when empty.
  void answerDialog(const QString& path) {
    // The zero timer only queues this lambda, which runs once the event loop turns, so call
    // answerDialog before awaiting the save. It looks a single time: a dialog not yet visible then
    // gets no answer.
    QTimer::singleShot(0, [path] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog || !dialog->isVisible()) continue;
        EXPECT_EQ(dialog->windowTitle(), "Save File:");
        if (path.isEmpty()) {
          dialog->reject();
        } else {
          dialog->selectFile(path);
          // Invoked by name because accept() is protected in QFileDialog.
          QMetaObject::invokeMethod(dialog, "accept");
        }
      }
    });
  }
  static QByteArray read(const QString& path) {
    QFile file(path);
    // The marker keeps a file that can't be opened distinct from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
};

TEST_F(Saving, TheChosenFileGetsTheBytes) {
  const QString path = dir.filePath("backup.zuvibak");
  answerDialog(path);
  ::testing::internal::CaptureStdout();
  const auto outcome = await(FileSave::save("backup.zuvibak", QByteArray("\x01\x02\x03", 3)));
  const std::string printed = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(outcome.value(), path) << "the caller hears where the file went";
  EXPECT_EQ(printed, "[info] File saved: " + path.toStdString() + "\n");
  EXPECT_EQ(read(path), QByteArray("\x01\x02\x03", 3));
}

TEST_F(Saving, AWriteReplacesTheWholeOldContent) {
  const QString path = dir.filePath("backup.zuvibak");
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write(QByteArray(100, 'x'));
  old.close();
  // Five bytes go over a hundred: without truncation, 95 of the old x's would remain after
  // "short".
  EXPECT_TRUE(FileSave::write(path, QByteArray("short")).ok());
  EXPECT_EQ(read(path), QByteArray("short"));
}

TEST_F(Saving, CancellingPrintsNothingAndWritesNothing) {
  answerDialog(QString());
  ::testing::internal::CaptureStdout();
  // Suggested inside the test's folder, so a wrong write would land there.
  const auto outcome = await(FileSave::save(dir.filePath("image.bin"), QByteArray("data")));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  ASSERT_TRUE(outcome.ok());
  // Cancelling is a successful outcome without a path, which tells it apart from a failed write.
  EXPECT_EQ(outcome.value(), std::nullopt);
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(Saving, AFailedWriteReachesTheCaller) {
  // A folder stands where the file would go.
  const QString path = dir.filePath("taken");
  ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
  const auto outcome = FileSave::write(path, QByteArray("new"));
  EXPECT_FALSE(outcome.ok());
  EXPECT_TRUE(QFileInfo(path).isDir());

  const QString missingFolder = dir.filePath("no/such/folder/file.bin");
  EXPECT_FALSE(FileSave::write(missingFolder, QByteArray("new")).ok());
}

TEST_F(Saving, APrivateFileIsForItsOwnerOnlyAlsoOverAnOldReadableFile) {
  const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  const QString fresh = dir.filePath("fresh.zuvibak");
  ASSERT_TRUE(FileSave::write(fresh, QByteArray("secret"), /*privateFile=*/true).ok());
  // Qt on Unix also reports the current user's access through the User flags, so they are masked
  // out before comparing.
  EXPECT_EQ(QFile::permissions(fresh) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);

  const QString old = dir.filePath("old.zuvibak");
  ASSERT_TRUE(FileSave::write(old, QByteArray("old")).ok());
  // Widens the old file to 0644, so that keeping its permissions would fail the check below.
  ASSERT_TRUE(QFile::setPermissions(old, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  ASSERT_TRUE(FileSave::write(old, QByteArray("secret"), true).ok());
  EXPECT_EQ(QFile::permissions(old) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
  EXPECT_EQ(read(old), QByteArray("secret"));
}

}  // namespace
