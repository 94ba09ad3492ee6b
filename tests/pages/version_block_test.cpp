// The version block of the start screen against an https update server on
// loopback: the program and library lines and their build times, the update
// line, the update dialog through download and restart, a mandatory build,
// skipping, and the download page when the program has no key.
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QUrl>
#include <QVBoxLayout>

#include "l10n/app_locale.hpp"
#include "pages/page_harness.hpp"
#include "pages/welcome/update_dialog.hpp"
#include "pages/welcome/version_text.hpp"
#include "self_update/update_fixture.hpp"
#include "services/settings/app_settings.hpp"
#include "services/version/version.hpp"
#include "zuvi/api/version.hpp"

namespace {

using page_test::find;
using page_test::openDialog;
using page_test::processUntil;
using page_test::settle;
using page_test::UrlRecorder;
using update_test::Build;
using update_test::Files;

// The program as it is before an update. Tests compare these bytes later to show that a download
// alone leaves the installed file untouched.
const Files kInstalled{{"bin/zuvi_driver", "program 5"}};
// The program file is exactly 3 * 1024 * 1024 bytes, which the dialog shows as 3.00 MB; the few
// bytes of version.json are lost in the two decimals. Change the size and the expected dialog
// texts and the progress pattern must change with it.
const Files kBuild7{{"bin/zuvi_driver", QByteArray(3 * 1024 * 1024, 'p')},
                    {"share/zuvi_driver/version.json", "{\"build_number\": 7}"}};

// Sets up an installed build 5 and an update server for each test. A test first publishes builds,
// then calls showBlock, which waits for the update check to end, and only then openUpdateDialog,
// which uses the `block` that showBlock stored. A build published after showBlock would miss the
// check it waited for.
class VersionBlock : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    fixture = std::make_unique<update_test::UpdateFixture>();
    fixture->install(5, kInstalled);
  }
  // Undoes SetUp in reverse order: the fixture was made after the base class was set up, so it
  // goes first.
  void TearDown() override {
    fixture.reset();
    PageTest::TearDown();
  }

  // The block at the bottom right of a page, as on the start screen.
  VersionText* showBlock(bool withKey = true) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // The stretch takes up the free height above, which pushes the block to the bottom.
    layout->addStretch();
    block = new VersionText(fixture->source(withKey));
    // Confirming a restart only counts here, so the test process goes on and can check how often a
    // restart was asked for.
    block->updater()->restartProgram = [this] { ++restarts; };
    layout->addWidget(block, 0, Qt::AlignRight);
    show(page);
    // The check runs against the server while events are processed. Before `checked` is set, a
    // hidden update line would say nothing about whether a newer build exists.
    EXPECT_TRUE(processUntil([&] { return block->updater()->status.value()->checked; }));
    settle();
    return block;
  }
  // Clicks the update line and polls until the dialog exists. If it does not come in time, the
  // expectation fails and the result is null.
  QDialog* openUpdateDialog() {
    block->updateLine()->click();
    EXPECT_TRUE(processUntil([] { return openDialog("updateDialog") != nullptr; }));
    return openDialog("updateDialog");
  }
  // A widget that does not exist counts as not shown, so a false result covers both a hidden
  // widget and one the dialog never made. isVisible also needs every parent to be visible.
  static bool shown(QWidget* parent, const char* name) {
    auto* widget = find<QWidget>(parent, name);
    return widget && widget->isVisible();
  }

  std::unique_ptr<update_test::UpdateFixture> fixture;
  VersionText* block = nullptr;
  int restarts = 0;
};

TEST(BuildTime, IsAShortLocalDateAndTimeOfTheLanguageAndStaysAsItIsWhenItIsNoTime) {
  const QDateTime instant(QDate(2024, 5, 1), QTime(10, 34, 56), QTimeZone::utc());
  const QLocale english(QStringLiteral("en"));
  const QLocale russian(QStringLiteral("ru"));
  struct Case {
    QString iso;
    QLocale locale;
    QString expected;
  };
  // The first three inputs are one instant written with different offsets: 12:34:56 at +02:00,
  // 10:34:56 in UTC and 05:34:56 at -05:00. The expected texts go through toLocalTime, so the test
  // does not depend on the time zone of the machine. Text that cannot be read as a time comes back
  // unchanged.
  const Case cases[] = {
      {"2024-05-01T12:34:56+02:00", english, english.toString(instant.toLocalTime(), QLocale::ShortFormat)},
      {"2024-05-01T10:34:56Z", english, english.toString(instant.toLocalTime(), QLocale::ShortFormat)},
      {"2024-05-01T05:34:56-05:00", russian, russian.toString(instant.toLocalTime(), QLocale::ShortFormat)},
      {"not a time", english, "not a time"},
      {"", english, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(localBuildTime(c.iso, c.locale), c.expected) << c.iso.toStdString();
}

TEST_F(VersionBlock, ShowsTheLibraryAndTheProgramInTwoColumnsAndNoUpdateLineWhenUpToDate) {
  // Replaces the build 5 of SetUp, so the published build 7 is no newer than the installed one and
  // no update line may appear.
  fixture->install(7, kInstalled);
  fixture->publish({Build{7, kBuild7}});
  showBlock();
  namespace lib = zuvi::api::version;
  const QLocale english(QStringLiteral("en"));
  EXPECT_EQ(find<QLabel>(block, "libraryName")->text().toStdString(), lib::get_lib_name());
  EXPECT_EQ(find<QLabel>(block, "libraryVersion")->text().toStdString(), lib::get_lib_version());
  EXPECT_EQ(find<QLabel>(block, "libraryBuildTime")->text(),
            localBuildTime(QString::fromStdString(lib::get_lib_build_time()), english));
  EXPECT_EQ(find<QLabel>(block, "programName")->text(), Version::full().appName);
  EXPECT_EQ(find<QLabel>(block, "programVersion")->text(), Version::full().version);
  EXPECT_EQ(find<QLabel>(block, "programBuildTime")->text(), localBuildTime(Version::full().buildTime, english));
  EXPECT_FALSE(block->updateLine()->isVisible());

  // The names share the label column, the versions and build times the value
  // column, right of the widest name.
  auto left = [this](const char* name) { return find<QLabel>(block, name)->geometry().left(); };
  // geometry() is relative to the parent widget, so equal left edges mean one column only among
  // labels with the same parent.
  EXPECT_EQ(left("libraryName"), left("programName"));
  for (const char* value : {"libraryBuildTime", "programVersion", "programBuildTime"})
    EXPECT_EQ(left(value), left("libraryVersion")) << value;
  // right() is the last pixel inside the label, so strictly less means that even the widest name
  // ends before the value column starts.
  for (const char* name : {"libraryName", "programName"})
    EXPECT_LT(find<QLabel>(block, name)->geometry().right(), left("libraryVersion")) << name;
  shoot(block, QStringLiteral("version_block"));
}

TEST_F(VersionBlock, TheBuildTimesFollowTheLanguage) {
  showBlock();
  // The block is built once, before the loop, so its labels must change in place with each
  // language. English comes last, which also shows that the text changes back.
  for (const char* code : {"ru", "zh", "en"}) {
    AppLocale::setLocate(QLocale(QString::fromLatin1(code)));
    settle();
    EXPECT_EQ(find<QLabel>(block, "programBuildTime")->text(),
              localBuildTime(Version::full().buildTime, QLocale(QString::fromLatin1(code))))
        << code;
  }
  // Takes back the explicit choice of language, which is set through a static call and not held by
  // the block.
  AppLocale::setLocate(std::nullopt);
}

TEST_F(VersionBlock, ANewerBuildIsDownloadedCheckedAndInstalledAfterTheRestartIsConfirmed) {
  fixture->publish({Build{7, kBuild7}});
  showBlock();
  ASSERT_TRUE(block->updateLine()->isVisible());
  EXPECT_EQ(block->updateLine()->text(), "Update available");
  shoot(block, QStringLiteral("version_block_update_available"));

  // A closed dialog may be deleted while events run. QPointer then turns null, where a plain
  // pointer would dangle.
  QPointer<QDialog> dialog = openUpdateDialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(find<QLabel>(dialog, "newVersion")->text(), "zuvi_driver 1.0.7 is available");
  EXPECT_TRUE(find<QLabel>(dialog, "downloadSize")->text().contains("This will download 3.00 MB of data."));
  EXPECT_TRUE(shown(dialog, "skipVersion"));
  EXPECT_TRUE(shown(dialog, "download"));
  EXPECT_FALSE(shown(dialog, "restart"));
  // shootDialog opens a dialog of its own through showUpdateDialog, so this one is closed first
  // and a new one is opened for the download.
  dialog->close();
  shootDialog(QStringLiteral("update_dialog"), [this] { return showUpdateDialog(block, block->updater()); });

  dialog = openUpdateDialog();
  find<QPushButton>(dialog, "download")->click();
  // On loopback the download can end between two polls, so the restart button is accepted in place
  // of the progress line.
  ASSERT_TRUE(processUntil([&] { return shown(dialog, "progress") || shown(dialog, "restart"); }));
  EXPECT_FALSE(block->updateLine()->isVisible()) << "no update line while downloading";
  ASSERT_TRUE(processUntil([&] { return shown(dialog, "restart"); }));
  EXPECT_FALSE(shown(dialog, "download"));
  EXPECT_FALSE(shown(dialog, "skipVersion"));
  // The new build is complete at this point, yet the installed file must still be the old one:
  // only the confirmed restart below puts it in place.
  EXPECT_EQ(fixture->installed("bin/zuvi_driver"), "program 5");

  find<QPushButton>(dialog, "restart")->click();
  ASSERT_TRUE(processUntil([] { return openDialog("restartConfirmation") != nullptr; }));
  QDialog* confirmation = openDialog("restartConfirmation");
  EXPECT_EQ(find<QLabel>(confirmation, "title")->text(), "Are you sure?");
  find<QPushButton>(confirmation, "cancel")->click();
  settle();
  // Cancelling leaves the update dialog open with its restart button, which the next step clicks
  // again.
  EXPECT_EQ(restarts, 0);
  find<QPushButton>(dialog, "restart")->click();
  ASSERT_TRUE(processUntil([] { return openDialog("restartConfirmation") != nullptr; }));
  // The confirmation is looked up afresh, since the pointer from above belongs to the one that was
  // cancelled.
  find<QPushButton>(openDialog("restartConfirmation"), "confirm")->click();
  settle();
  EXPECT_EQ(restarts, 1);
  for (const auto& [path, bytes] : kBuild7) EXPECT_EQ(fixture->installed(path), bytes) << path.toStdString();
}

TEST_F(VersionBlock, ProgressIsShownInPercentAndMegabytes) {
  fixture->publish({Build{7, kBuild7}});
  showBlock();
  QPointer<QDialog> dialog = openUpdateDialog();
  // Keeps only the first progress text seen after bytes arrived; later reports do not overwrite
  // it.
  std::optional<QString> seen;
  auto listener = block->updater()->status.listen([&](const auto& status) {
    // The dialog listened first, so its line is up to date here.
    if (status->downloading && status->received > 0 && !seen) seen = find<QLabel>(dialog, "progress")->text();
  }, false);
  find<QPushButton>(dialog, "download")->click();
  ASSERT_TRUE(processUntil([&] { return block->updater()->status.value()->downloaded; }));
  listener->cancel();
  ASSERT_TRUE(seen);
  // The pattern is anchored at both ends, so the whole line must match, for example "33% (1.00 MB
  // / 3.00 MB)".
  EXPECT_TRUE(QRegularExpression("^\\d{1,3}% \\(\\d+\\.\\d\\d MB / 3\\.00 MB\\)$").match(*seen).hasMatch())
      << seen->toStdString();
}

TEST_F(VersionBlock, AMandatoryBuildOffersNoSkipAndItsDialogStays) {
  fixture->publish({Build{7, kBuild7, /*mandatory=*/true}});
  showBlock();
  QPointer<QDialog> dialog = openUpdateDialog();
  EXPECT_FALSE(shown(dialog, "skipVersion"));
  EXPECT_TRUE(shown(dialog, "download"));
  // Tries both ways to dismiss a dialog, the Escape key and a direct reject(); neither may close
  // it.
  QTest::keyClick(dialog, Qt::Key_Escape);
  dialog->reject();
  settle();
  EXPECT_TRUE(dialog && dialog->isVisible());
}

TEST_F(VersionBlock, ASkippedBuildHidesTheUpdateLine) {
  fixture->publish({Build{7, kBuild7}});
  showBlock();
  QPointer<QDialog> dialog = openUpdateDialog();
  find<QPushButton>(dialog, "skipVersion")->click();
  settle();
  EXPECT_FALSE(dialog && dialog->isVisible());
  EXPECT_FALSE(block->updateLine()->isVisible());
  // The server's list of requests is filtered by a part of the path, so an empty result shows that
  // no program file of build 7 was fetched.
  EXPECT_TRUE(fixture->server.requested().filter("/builds/7/bin").isEmpty());
}

TEST_F(VersionBlock, WithoutAKeyTheDialogOffersTheDownloadPage) {
  fixture->publish({Build{7, kBuild7}});
  showBlock(/*withKey=*/false);
  ASSERT_TRUE(block->updateLine()->isVisible());
  QPointer<QDialog> dialog = openUpdateDialog();
  // Without a key the download button is not just hidden but absent, unlike the buttons checked
  // through shown().
  EXPECT_EQ(find<QPushButton>(dialog, "download"), nullptr);
  auto* page = find<QPushButton>(dialog, "downloadPage");
  ASSERT_NE(page, nullptr);
  // Must exist before the click, so that the address is recorded as the button opens it.
  UrlRecorder urls;
  page->click();
  settle();
  EXPECT_EQ(urls.opened, QList<QUrl>{QUrl(AppSettings::downloadPage)});
  EXPECT_FALSE(block->updater()->status.value()->downloading);
  EXPECT_TRUE(fixture->server.requested().filter("/builds/7/bin").isEmpty());
}

TEST_F(VersionBlock, ATamperedFileShowsTheFailureAndOffersTheDownloadAgain) {
  fixture->publish({Build{7, kBuild7}});
  // Comes after publish, so it replaces the file while the published build still describes the one
  // made of 'p'. The size stays the same, so only a check of the content can tell them apart.
  fixture->server.serve("/builds/7/bin/zuvi_driver", QByteArray(3 * 1024 * 1024, 'x'));
  showBlock();
  QPointer<QDialog> dialog = openUpdateDialog();
  find<QPushButton>(dialog, "download")->click();
  ASSERT_TRUE(processUntil([&] { return shown(dialog, "problem"); }));
  EXPECT_TRUE(find<QLabel>(dialog, "problem")->text().contains("bin/zuvi_driver"));
  EXPECT_TRUE(shown(dialog, "download"));
  EXPECT_FALSE(shown(dialog, "restart"));
  EXPECT_EQ(fixture->installed("bin/zuvi_driver"), "program 5");
}

}  // namespace
