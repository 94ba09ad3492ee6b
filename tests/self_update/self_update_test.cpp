// The self-updater against an https update server on loopback: the check,
// the download with its checks and the installation, with good and with
// tampered builds.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <memory>

#include "program_core/ui_test_support.hpp"
#include "self_update/update_fixture.hpp"
#include "services/self_update/self_updater.hpp"

namespace {

using program_test::processUntil;
using self_update::SelfUpdater;
using update_test::Build;
using update_test::Files;
using update_test::UpdateFixture;

const Files kInstalled{{"bin/zuvi_driver", "program 5"}, {"lib/libzuvi_lib.so", "library"}};
// Against kInstalled this has one changed file, one unchanged file and two new ones, so a download
// that takes too much or too little shows.
const Files kBuild7{{"bin/zuvi_driver", "program 7, a little longer"},
                    {"lib/libzuvi_lib.so", "library"},
                    {"share/zuvi_driver/version.json", "{\"build_number\": 7}"},
                    {"share/doc/NEWS", "what is new"}};

// Each test publishes builds on the fixture's server first and then calls start(), since the check
// begins with the updater's construction and sees only what is served by then.
class SelfUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture.install(5, kInstalled);
    QFile::setPermissions(fixture.folder() + "/bin/zuvi_driver",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
  }

  // Returns once the check is over, whether it found a build, found none or failed, so tests must
  // look at found themselves. A second call destroys the previous updater, and references from
  // earlier calls end with it.
  SelfUpdater& start(self_update::UpdateSource source) {
    updater = std::make_unique<SelfUpdater>(std::move(source));
    updater->restartProgram = [this] { ++restarts; };
    EXPECT_TRUE(processUntil([&] { return updater->status.value()->checked; }));
    return *updater;
  }
  SelfUpdater& start(bool withKey = true) { return start(fixture.source(withKey)); }

  // True means only that the download ended, with success or with a problem; false means that
  // neither came in time. Tests therefore check downloaded separately.
  bool downloadAll() {
    updater->startDownload();
    return processUntil([&] {
      const auto& now = *updater->status.value();
      return now.downloaded || !now.problem.isEmpty();
    });
  }

  // Counts requests that reached the server, including those for paths it does not serve.
  int requestsOf(const QString& path) const { return int(fixture.server.requested().count(path)); }

  // Declared before the updater so that it is destroyed after it, and the server outlives whatever
  // talks to it.
  UpdateFixture fixture;
  std::unique_ptr<SelfUpdater> updater;
  int restarts = 0;
};

TEST_F(SelfUpdate, FindsTheNewestBuildDownloadsTheChangedFilesAndInstallsThem) {
  // Build 9 has the highest number but is for another platform, so the newest one that fits is 7.
  fixture.publish({Build{6, kBuild7}, Build{7, kBuild7}, Build{9, kBuild7, false, "windows"}});
  SelfUpdater& self = start();
  ASSERT_TRUE(self.status.value()->found);
  const auto& update = *self.update();
  EXPECT_TRUE(update.installable);
  EXPECT_EQ(update.item.version, "1.0.7");
  EXPECT_EQ(update.appName, "zuvi_driver");
  QStringList changed;
  qint64 size = 0;
  for (const auto& file : update.changed) changed << file.path;
  for (const auto& path : changed) size += kBuild7.at(path).size();
  // The library has the same bytes in both builds and is left out, and the expected size adds up
  // only the three files listed.
  EXPECT_EQ(changed, (QStringList{"bin/zuvi_driver", "share/doc/NEWS", "share/zuvi_driver/version.json"}));
  EXPECT_EQ(update.downloadSize, size);

  ASSERT_TRUE(downloadAll());
  EXPECT_TRUE(self.status.value()->downloaded);
  EXPECT_EQ(self.status.value()->received, size);
  EXPECT_EQ(requestsOf("/builds/7/lib/libzuvi_lib.so"), 0) << "an unchanged file is not fetched";
  EXPECT_EQ(fixture.installed("bin/zuvi_driver"), "program 5") << "nothing is installed before the restart";
  EXPECT_EQ(restarts, 0);

  ASSERT_TRUE(self.installAndRestart());
  EXPECT_EQ(restarts, 1);
  for (const auto& [path, bytes] : kBuild7) EXPECT_EQ(fixture.installed(path), bytes) << path.toStdString();
  EXPECT_TRUE(QFileInfo(fixture.folder() + "/bin/zuvi_driver").permissions() & QFile::ExeOwner)
      << "a replaced program stays runnable";
  EXPECT_FALSE(QFileInfo::exists(fixture.folder() + "/.zuvi-update"));
}

TEST_F(SelfUpdate, ATamperedArchiveDescriptionFindsNothingAndFetchesNothingElse) {
  fixture.publish({Build{7, kBuild7}});
  // The same description with the build's address changed, under the old
  // signature.
  QByteArray tampered = fixture.archive();
  // The signature covers the description's bytes, so this one replacement makes it invalid.
  tampered.replace("/builds/7", "/builds/8");
  fixture.server.serve("/app-archive.json", tampered);
  SelfUpdater& self = start();
  EXPECT_FALSE(self.status.value()->found);
  // Neither the real nor the changed build is asked for: the signature is checked before anything
  // in the description is followed.
  EXPECT_EQ(requestsOf(UpdateFixture::hashesPath(7)) + requestsOf(UpdateFixture::hashesPath(8)), 0);

  // No signature at all is no better.
  fixture.server.serve("/app-archive.json", fixture.archive());
  fixture.server.remove("/app-archive.json.sig");
  // This start() replaces the updater that self refers to, so self must not be used from here on.
  EXPECT_FALSE(start().status.value()->found);
}

TEST_F(SelfUpdate, AFileListOtherThanTheSignedOneFindsNothing) {
  fixture.publish({Build{7, kBuild7}});
  Files swapped = kBuild7;
  swapped["bin/zuvi_driver"] = "something else entirely";
  // The archive description and its signature stay as published. Only the file list differs, and
  // that alone is enough to turn the build down.
  fixture.server.serve(UpdateFixture::hashesPath(7), UpdateFixture::hashesJson(swapped));
  EXPECT_FALSE(start().status.value()->found);
}

TEST_F(SelfUpdate, ATamperedFileIsNotInstalledAndTheInstalledBuildStays) {
  fixture.publish({Build{7, kBuild7}});
  // With the length unchanged, a size check would let this through; only comparing the content
  // catches it.
  fixture.server.serve("/builds/7/share/doc/NEWS", "what is bad");  // same length, other bytes
  SelfUpdater& self = start();
  ASSERT_TRUE(self.status.value()->found);
  ASSERT_TRUE(downloadAll());
  EXPECT_FALSE(self.status.value()->downloaded);
  EXPECT_TRUE(self.status.value()->problem.contains("share/doc/NEWS")) << self.status.value()->problem.toStdString();
  // Installing without a complete download is refused and leaves the installed files and the
  // restart callback untouched.
  EXPECT_FALSE(self.installAndRestart());
  EXPECT_EQ(restarts, 0);
  EXPECT_EQ(fixture.installed("bin/zuvi_driver"), "program 5");
  EXPECT_FALSE(QFileInfo::exists(fixture.folder() + "/share/doc/NEWS"));
  EXPECT_FALSE(QFileInfo::exists(fixture.folder() + "/.zuvi-update"));

  // A file longer than its entry is cut off, not written on.
  fixture.server.serve("/builds/7/share/doc/NEWS", "what is new, and then some");
  ASSERT_TRUE(downloadAll());
  EXPECT_FALSE(self.status.value()->downloaded);
}

TEST_F(SelfUpdate, WithoutAKeyABuildIsShownButNothingIsDownloaded) {
  fixture.publish({Build{7, kBuild7}});
  SelfUpdater& self = start(/*withKey=*/false);
  ASSERT_TRUE(self.status.value()->found);
  EXPECT_FALSE(self.update()->installable);
  self.startDownload();
  // Lets pending events run, so that a download started by mistake would have shown up before the
  // checks below.
  program_test::settle();
  EXPECT_FALSE(self.status.value()->downloading);
  EXPECT_EQ(requestsOf("/builds/7/bin/zuvi_driver"), 0);
}

TEST_F(SelfUpdate, AnUpToDateProgramAsksForNoFileList) {
  // Replaces the build 5 from SetUp. The program's bytes still differ from the published ones, so
  // it is the build number and not the files that makes it up to date.
  fixture.install(7, kInstalled);
  fixture.publish({Build{7, kBuild7}});
  EXPECT_FALSE(start().status.value()->found);
  EXPECT_EQ(requestsOf(UpdateFixture::hashesPath(7)), 0);
}

TEST_F(SelfUpdate, OnlyHttpsIsFetchedAndOnlyFromTrustedServers) {
  fixture.publish({Build{7, kBuild7}});
  self_update::UpdateSource plain = fixture.source();
  plain.archiveUrl.replace("https://", "http://");
  EXPECT_FALSE(start(plain).status.value()->found);
  EXPECT_TRUE(fixture.server.requested().isEmpty());

  // A server whose certificate this process does not trust.
  update_test::TlsTestServer stranger;
  self_update::UpdateSource untrusted = fixture.source();
  untrusted.archiveUrl = stranger.base() + "app-archive.json";
  // The description is the properly signed one, so the certificate is the only reason left for
  // this check to fail.
  stranger.serve("/app-archive.json", fixture.archive());
  EXPECT_FALSE(start(untrusted).status.value()->found);
  EXPECT_TRUE(stranger.requested().isEmpty()) << "the handshake fails before any request";
}

TEST_F(SelfUpdate, AMissingFileListFailsTheCheck) {
  fixture.publish({Build{7, kBuild7}});
  fixture.server.remove(UpdateFixture::hashesPath(7));
  EXPECT_FALSE(start().status.value()->found);
  // The list was asked for once and not again after the failure.
  EXPECT_EQ(requestsOf(UpdateFixture::hashesPath(7)), 1);
}

TEST_F(SelfUpdate, AFailedInstallationPutsEveryFileBack) {
  // "zz" is a file in the installed program, so "zz/new" cannot be written;
  // the program file placed before it goes back.
  fixture.install(5, {{"bin/zuvi_driver", "program 5"}, {"zz", "a file"}});
  Files build{{"bin/zuvi_driver", "program 7"}, {"zz/new", "n"}};
  fixture.publish({Build{7, build}});
  SelfUpdater& self = start();
  ASSERT_TRUE(self.status.value()->found);
  // The download succeeds because the clash is only with the installed files; it first shows when
  // zz/new is put in place.
  ASSERT_TRUE(downloadAll());
  ASSERT_TRUE(self.status.value()->downloaded);
  // A failed installation reports false, sets a problem and does not restart, so the old program
  // keeps running on its old files.
  EXPECT_FALSE(self.installAndRestart());
  EXPECT_EQ(restarts, 0);
  EXPECT_EQ(fixture.installed("bin/zuvi_driver"), "program 5");
  EXPECT_EQ(fixture.installed("zz"), "a file");
  EXPECT_FALSE(self.status.value()->problem.isEmpty());
}

}  // namespace
