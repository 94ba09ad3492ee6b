/*
 * Checks how AppSettings fills its static values from an INI file, falls back to defaults and
 * writes changes back. A Settings test may first write the file with storeFile; it then runs init
 * and compares the statics, the captured log and the file read through another QSettings. The
 * statics outlive a test, so each fixture test calls init before it looks at them. The two VidPids
 * tests feed the parser and the filter builder from tables and need no store.
 */
#include "services/settings/app_settings.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryFile>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "program_core/ui_test_support.hpp"
#include "services/settings/app_settings_vid_pids.hpp"
#include "zuvi/api/log.hpp"

namespace {

using Filter = zuvi::api::hid::hid_api::VidPidFilter;

// Standard output goes to a file of its own while this lives, so a test can
// wait for a line that another thread prints.
class StdoutToFile {
 public:
  // The flush comes before the switch, so text buffered earlier still goes to the old output and
  // not into the file. The duplicate in saved_ keeps that output open for the destructor.
  StdoutToFile() {
    if (!file_.open()) throw std::runtime_error("no file for standard output");
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    ::dup2(file_.handle(), STDOUT_FILENO);
  }
  // Flushes first, while the descriptor still means the file. The members go after this body, so
  // file_ is still there until standard output points elsewhere.
  ~StdoutToFile() {
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }
  // Opens the file a second time by name: the new handle has a read position of its own and leaves
  // the one standard output writes at alone. A failed open reads as empty text, which waitFor
  // treats as not printed yet.
  std::string text() const {
    QFile file(file_.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  }
  // Whether `part` was printed within the limit.
  bool waitFor(const std::string& part, std::chrono::milliseconds limit = std::chrono::seconds(5)) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The text is searched before the clock is checked, so even a limit of zero looks once.
    while (text().find(part) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

 private:
  QTemporaryFile file_;
  int saved_ = -1;
};

struct Settings : ::testing::Test {
  program_test::IsolatedSettings isolated;
  // QCoreApplication keeps a reference to argc, so argc is declared before app and outlives it.
  int argc = 0;
  QCoreApplication app{argc, nullptr};

  // Debug lines are on only where a test turns them on.
  Settings() { ::unsetenv("ZUVI_DEBUG"); }

  // Writes the store's file as a user or an older version left it.
  void storeFile(const QByteArray& content) {
    // QFile::open creates a missing file but not a missing folder.
    QDir().mkpath(isolated.path() + "/Zuvi");
    QFile file(isolated.file());
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  // What init logs, debug lines included.
  std::string initAndCapture() {
    // The guard ends with this function, so a later debug_enabled() shows what init itself left
    // on.
    const zuvi::api::log::DebugLinesOn debug;
    ::testing::internal::CaptureStdout();
    AppSettings::init();
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(Settings, FirstStartWritesEveryDefaultInItsKind) {
  const std::string printed = initAndCapture();
  EXPECT_NE(printed.find("[debug] devMode is null\n"), std::string::npos);
  EXPECT_NE(printed.find("[debug] l10nDev is null\n"), std::string::npos);

  EXPECT_EQ(AppSettings::vidPids, AppSettings::defaultVidPids());
  EXPECT_EQ(AppSettings::firmwareVerChannel, 0);
  // 0xFF2196F3 is 4280391411, the text expected in the file below.
  EXPECT_EQ(AppSettings::colorSeed, 0xFF2196F3);
  EXPECT_FALSE(AppSettings::devMode);
  EXPECT_FALSE(AppSettings::enableL10nDev);
  EXPECT_EQ(AppSettings::darkMode, 0);
  EXPECT_TRUE(AppSettings::useSpeedNotification);

  QSettings stored(isolated.file(), QSettings::IniFormat);
  // The seven keys are the ones read below, so the server addresses are not written as defaults.
  EXPECT_EQ(stored.allKeys().size(), 7);
  EXPECT_EQ(stored.value("vidPids").toString(), R"({"32905":[]})");
  EXPECT_EQ(stored.value("colorSeed").toString(), "4280391411");  // beyond 2^31, unchanged
  EXPECT_EQ(stored.value("firmwareVerChannel").toString(), "0");
  EXPECT_EQ(stored.value("darkMode").toString(), "0");
  EXPECT_EQ(stored.value("devMode").toString(), "false");
  EXPECT_EQ(stored.value("enableL10nDev").toString(), "false");
  EXPECT_EQ(stored.value("useSpeedNotification").toString(), "true");
}

TEST_F(Settings, TheLibraryGetsTheFilterOfTheStoredVendorsInTheirOrder) {
  // The value is quoted and its inner quotes are escaped; QSettings hands it on as
  // {"7":[],"32905":[0,5]}.
  storeFile(R"([General]
vidPids="{\"7\":[],\"32905\":[0,5]}"
)");
  const zuvi::api::log::DebugLinesOn debug;
  // Must be in place before init, because the worker may print at any time after it. The debug
  // guard above has to last as long, or the awaited line would not be printed.
  StdoutToFile printed;
  AppSettings::init();
  // 0x8089 is 32905. Sorted as text, "32905" would come before "7", so this order shows that the
  // order of the file is kept.
  const AppSettings::VidPids expected = {{7, {}}, {0x8089, {0, 5}}};
  EXPECT_EQ(AppSettings::vidPids, expected);
  EXPECT_EQ(AppSettings::vidPidsJson(), R"({"7":[],"32905":[0,5]})");
  // The library takes the filter on a worker of its own and prints it there.
  EXPECT_TRUE(printed.waitFor("[debug] request_device vpid: [(7, None), (32905, None), (32905, Some(5))]\n"))
      << printed.text();
}

TEST_F(Settings, StoredValuesAreUsedUnchangedAndUnreadableOnesFallBackToTheirDefault) {
  storeFile(R"([General]
vidPids=not json
firmwareVerChannel=2
colorSeed=4294901760
devMode=true
enableL10nDev=maybe
darkMode=3
useSpeedNotification=false
)");
  const std::string printed = initAndCapture();
  EXPECT_EQ(AppSettings::vidPids, AppSettings::defaultVidPids());
  EXPECT_EQ(AppSettings::firmwareVerChannel, 2);
  // 4294901760 is 0xFFFF0000, too large for a signed 32-bit integer.
  EXPECT_EQ(AppSettings::colorSeed, 4294901760LL);
  EXPECT_TRUE(AppSettings::devMode);
  EXPECT_TRUE(zuvi::api::log::debug_enabled()) << "developer mode keeps debug lines on";
  EXPECT_FALSE(AppSettings::enableL10nDev);
  EXPECT_EQ(AppSettings::darkMode, 3);  // acted on as 0 where it is used
  EXPECT_FALSE(AppSettings::useSpeedNotification);
  EXPECT_NE(printed.find("[warning] Stored vidPids cannot be read"), std::string::npos);
  EXPECT_NE(printed.find("[warning] Stored enableL10nDev cannot be read"), std::string::npos);
  // All seven keys are in the file, so none is reported as missing, not even the two that cannot
  // be read.
  EXPECT_EQ(printed.find("is null"), std::string::npos);
  // Unreadable values stay in the store as they were.
  QSettings stored(isolated.file(), QSettings::IniFormat);
  EXPECT_EQ(stored.value("vidPids").toString(), "not json");
}

TEST(VidPids, ParsingKeepsOrderAndRefusesWhatIsNotAFilter) {
  struct Case {
    const char* json;
    std::optional<AppSettings::VidPids> expected;
  };
  // Keys are decimal vendor ids and values are arrays of product ids, both from 0 to 65535: 65536
  // and 70000 are refused, and so are hex, negative and fractional numbers. An empty object is a
  // valid filter without vendors, unlike nullopt. For "01", "2", "1" the vendor 1 keeps its first
  // place but takes the products of the last key, giving {1, {6}}, {2, {}}.
  const std::vector<Case> cases = {
      {R"({"32905":[]})", AppSettings::VidPids{{0x8089, {}}}},
      {R"({"9":[1],"10":[2],"8":[]})", AppSettings::VidPids{{9, {1}}, {10, {2}}, {8, {}}}},
      {"{}", AppSettings::VidPids{}},
      {R"({"65535":[65535,0]})", AppSettings::VidPids{{65535, {65535, 0}}}},
      // One vendor under two keys: one entry, so the stored form keeps it.
      {R"({"01":[5],"2":[],"1":[6]})", AppSettings::VidPids{{1, {6}}, {2, {}}}},
      {R"({"7":[5],"7":[6]})", AppSettings::VidPids{{7, {6}}}},
      {R"({"65536":[]})", std::nullopt},
      {R"({"0x10":[]})", std::nullopt},
      {R"({"-1":[]})", std::nullopt},
      {R"({"5":[70000]})", std::nullopt},
      {R"({"5":[1.5]})", std::nullopt},
      {R"({"5":"1"})", std::nullopt},
      {R"([5])", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseVidPids(c.json), c.expected) << c.json;
}

TEST(VidPids, FilterListForTheLibrary) {
  struct Case {
    AppSettings::VidPids vidPids;
    std::vector<Filter> expected;
  };
  // An empty product list gives one entry without a product, and product 0 also becomes nullopt:
  // {0, 5} turns into one entry for the whole vendor and one for product 5. No vendors give no
  // entries.
  const std::vector<Case> cases = {
      {{{0x8089, {}}}, {{0x8089, std::nullopt}}},
      {{{0x8089, {0, 5}}, {7, {}}}, {{0x8089, std::nullopt}, {0x8089, 5}, {7, std::nullopt}}},
      {{}, {}},
      {{{3, {9, 8}}}, {{3, 9}, {3, 8}}},
  };
  for (const auto& c : cases) EXPECT_EQ(vidPidFilters(c.vidPids), c.expected);
}

TEST_F(Settings, ServerAddressesAreHttpsSettingsWithDefaults) {
  storeFile(R"([General]
firmwareServer=https://mirror.example.org/zuvi
firmwareMirrorServer=http://plain.example.org/
updateServer=file:///etc/passwd
)");
  const std::string printed = initAndCapture();
  // The stored address has no slash at its end; init adds it.
  EXPECT_EQ(AppSettings::firmwareServer, "https://mirror.example.org/zuvi/");
  // The http and file addresses are replaced by https defaults in memory, while the file keeps its
  // text.
  EXPECT_TRUE(AppSettings::firmwareMirrorServer.startsWith("https://"));
  EXPECT_TRUE(AppSettings::updateServer.startsWith("https://"));
  EXPECT_NE(printed.find("[warning] Stored firmwareMirrorServer is not an https address"), std::string::npos);
  EXPECT_NE(printed.find("[warning] Stored updateServer is not an https address"), std::string::npos);
  // Deployment settings are never written.
  QSettings stored(isolated.file(), QSettings::IniFormat);
  EXPECT_EQ(stored.value("firmwareMirrorServer").toString(), "http://plain.example.org/");
}

TEST_F(Settings, DeveloperModeTurnsDebugLinesOnAndOff) {
  // A test run earlier in this process may have left developer mode on; init on an empty store has
  // to bring both the setting and the debug lines back to off.
  AppSettings::init();
  EXPECT_FALSE(AppSettings::devMode);
  EXPECT_FALSE(zuvi::api::log::debug_enabled());
  AppSettings::setDevMode(true);
  AppSettings::setDevMode(true);
  EXPECT_TRUE(zuvi::api::log::debug_enabled());
  EXPECT_EQ(QSettings(isolated.file(), QSettings::IniFormat).value("devMode").toString(), "true");
  // Once off, it is off however often it was turned on.
  AppSettings::setDevMode(false);
  EXPECT_FALSE(zuvi::api::log::debug_enabled());
  EXPECT_EQ(QSettings(isolated.file(), QSettings::IniFormat).value("devMode").toString(), "false");
}

TEST_F(Settings, SettersKeepTheValueAndStoreIt) {
  AppSettings::init();
  AppSettings::setDarkMode(2);
  AppSettings::setUseSpeedNotification(false);
  EXPECT_EQ(AppSettings::darkMode, 2);
  QSettings stored(isolated.file(), QSettings::IniFormat);
  EXPECT_EQ(stored.value("darkMode").toString(), "2");
  EXPECT_EQ(stored.value("useSpeedNotification").toString(), "false");
}

}  // namespace
