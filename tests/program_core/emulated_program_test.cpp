// Runs the real program (the emulated-device harness) as a user would start
// it, offscreen, and looks at what it prints and shows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <optional>

namespace {

struct ProgramRun {
  QString output;
  int exitCode = -1;
  QImage frame;  // the screenshot of the shown window
};

// Runs the program with the emulated `profiles` until it has saved its
// screenshot under `name` in the screenshot folder, and quit. Its config
// folder is an empty one of its own and its debug lines are off, unless
// `adjust` changes its environment.
ProgramRun runProgram(const QString& profiles, const QString& name, const std::optional<QString>& page = {},
                      const std::function<void(QProcessEnvironment&)>& adjust = {}) {
  const QString screenshot = QStringLiteral(ZUVI_SCREENSHOT_DIR "/") + name;
  QFile::remove(screenshot);
  QTemporaryDir config;
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_CONFIG_HOME", config.path());
  env.insert("ZUVI_EMULATED_PROFILES", profiles);
  env.insert("ZUVI_SCREENSHOT", screenshot);
  env.remove("ZUVI_OPEN_PAGE");
  env.remove("ZUVI_DEBUG");
  if (page) env.insert("ZUVI_OPEN_PAGE", *page);
  if (adjust) adjust(env);
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(ZUVI_EMULATED_DRIVER, {});
  if (!program.waitForFinished(60000)) program.kill();
  return {QString::fromUtf8(program.readAll()), program.exitCode(), QImage(screenshot)};
}

void expectInOrder(const QString& printed, const QStringList& lines) {
  qsizetype from = 0;
  for (const QString& line : lines) {
    const qsizetype at = printed.indexOf(QRegularExpression("^" + line + "$", QRegularExpression::MultilineOption), from);
    ASSERT_GE(at, 0) << "missing or out of order: " << line.toStdString() << "\n" << printed.toStdString();
    from = at + 1;
  }
}

// How many different colours the picture holds (a blank frame has one or two).
int colourCount(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
  return int(colours.size());
}

void debugLinesOn(QProcessEnvironment& env) { env.insert("ZUVI_DEBUG", "1"); }

// A debug line as the program prints it; `text` is a pattern.
QString debugLine(const QString& text) { return QRegularExpression::escape("[debug] ") + text; }

TEST(EmulatedProgram, StartsInOrderSeesTheDeviceAndShowsTheFrame) {
  const ProgramRun run = runProgram("keypad", "start_frame_with_device.png", {}, debugLinesOn);
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  const auto step = [](const char* text) { return debugLine(QRegularExpression::escape(text)); };
  expectInOrder(run.output, {
                                QRegularExpression::escape("[info] Starting Zuvi Device App..."),
                                step("UI toolkit initialized."),
                                step("hid_api init success"),
                                step("zuvi_device init success"),
                                step("Device library initialized."),
                                step("Is WeChat Browser: false"),
                                step("Is HID Supported: true"),
                                step("App settings initialized."),
                                step("init cb"),
                                step("sub cb"),
                                step("sub cb done"),
                                step("Device list initialized."),
                                step("BeforeLeave hooks set based on unsaved changes."),
                                step("App is being detached, cleaning up DeviceList..."),
                            });
  // The device the library found is listed, whether the first search found
  // it before the subscription or after.
  const QString uuid = "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}";
  expectInOrder(run.output, {step("sub cb"), debugLine("Device list: \\[" + uuid + "\\]")});
  // A library line logged once the program's sink is in: the program prints it.
  EXPECT_TRUE(run.output.contains("[debug] sub_connection_changed called\n"));
  ASSERT_FALSE(run.frame.isNull());
  EXPECT_EQ(run.frame.size(), QSize(1200, 800));
}

TEST(EmulatedProgram, ByDefaultPrintsNoDebugLines) {
  const ProgramRun run = runProgram("keypad", "start_frame_quiet.png");
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_TRUE(run.output.startsWith("[info] Starting Zuvi Device App...\n")) << run.output.toStdString();
  for (const char* narration : {"[debug]", "sub cb", "Device list:", "BatteryLevel", "Request all index"})
    EXPECT_FALSE(run.output.contains(narration)) << narration << "\n" << run.output.toStdString();
  ASSERT_FALSE(run.frame.isNull());
}

TEST(EmulatedProgram, WithoutDevicesTheStartScreenSaysSo) {
  const ProgramRun run = runProgram("", "start_frame_empty.png");
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  ASSERT_FALSE(run.frame.isNull());
  // The "No devices" text is drawn on the frame's background.
  EXPECT_GT(colourCount(run.frame), 2);
}

}  // namespace

namespace {

TEST(EmulatedProgram, PlugsOneDevicePerNamedProfileAndRefusesUnknownNames) {
  const ProgramRun run = runProgram("keypad,keyboard,lcd,locked", "start_frame_four_profiles.png", {}, debugLinesOn);
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  const QString uuid = "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}";
  EXPECT_TRUE(run.output.contains(
      QRegularExpression("\\[debug\\] Device list: \\[" + uuid + ", " + uuid + ", " + uuid + ", " + uuid + "\\]")))
      << run.output.toStdString();

  const ProgramRun unknown = runProgram("keypad,mouse", "start_frame_unknown_profile.png");
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_TRUE(unknown.output.contains("unknown emulated profile: mouse"));
}

}  // namespace

namespace {

TEST(EmulatedProgram, OpensTheFirstDevicesPageNamedByItsClass) {
  for (const char* profile : {"keypad", "keyboard", "lcd"}) {
    SCOPED_TRACE(profile);
    const ProgramRun run =
        runProgram(profile, QString("configuration_frame_%1_LightConfig.png").arg(profile), "LightConfig");
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("showing page LightConfig\n")) << run.output.toStdString();
    ASSERT_FALSE(run.frame.isNull());
    EXPECT_EQ(run.frame.size(), QSize(1200, 800));
  }
  // The keypad has no screen: its menu offers no screen page.
  const ProgramRun notOffered = runProgram("keypad", "configuration_frame_keypad_ScreenConfig.png", "ScreenConfig");
  EXPECT_EQ(notOffered.exitCode, 3) << notOffered.output.toStdString();
  EXPECT_TRUE(notOffered.output.contains("the device does not offer page ScreenConfig"));
  EXPECT_FALSE(notOffered.output.contains("showing page"));
  EXPECT_TRUE(notOffered.frame.isNull());

  const ProgramRun unknown = runProgram("keypad", "configuration_frame_unknown_page.png", "NoSuchPage");
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_TRUE(unknown.frame.isNull());

  // An empty name names no page: the start frame shows.
  const ProgramRun unnamed = runProgram("keypad", "start_frame_empty_page_name.png", "");
  EXPECT_EQ(unnamed.exitCode, 0) << unnamed.output.toStdString();
  EXPECT_FALSE(unnamed.output.contains("unknown page")) << unnamed.output.toStdString();
  ASSERT_FALSE(unnamed.frame.isNull());
  EXPECT_EQ(unnamed.frame.size(), QSize(1200, 800));
}

}  // namespace

namespace {

QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program keeps settings of its own beside the user's, which stay as they
// were: in the config folder that XDG_CONFIG_HOME names, or else in the
// home's .config.
TEST(EmulatedProgram, LeavesTheUsersSettingsAlone) {
  const QByteArray usersSettings = "[General]\ndarkMode=2\nvidPids={\"1234\":[]}\n";
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "XDG_CONFIG_HOME" : "HOME");
    QTemporaryDir home;
    const QString configFolder = home.filePath(named ? "config" : ".config");
    const QString usersFolder = configFolder + "/Zuvi";
    ASSERT_TRUE(QDir().mkpath(usersFolder));
    QFile usersFile(usersFolder + "/zuvi_driver.conf");
    ASSERT_TRUE(usersFile.open(QIODevice::WriteOnly));
    usersFile.write(usersSettings);
    usersFile.close();

    const ProgramRun run = runProgram("keypad", "start_frame_own_settings.png", {}, [&](QProcessEnvironment& env) {
      env.insert("HOME", home.path());
      if (named)
        env.insert("XDG_CONFIG_HOME", configFolder);
      else
        env.remove("XDG_CONFIG_HOME");
    });
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(contentOf(usersFile.fileName()), usersSettings);
    EXPECT_EQ(QDir(usersFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"zuvi_driver.conf"});
    // It found none of its own and wrote its defaults there.
    EXPECT_TRUE(contentOf(configFolder + "/Zuvi-emulated/Zuvi/zuvi_driver.conf").contains("darkMode=0"));
  }
}

}  // namespace

TEST(EmulatedProgram, OpensTheUpgradeScreenAndUpgradesTheFirstProduct) {
  const ProgramRun run = runProgram("keypad", "firmware_upgrade_emulated.png", QStringLiteral("FirmwareUpgrade"));
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  expectInOrder(run.output, {"showing page FirmwareUpgrade", QRegularExpression::escape("[info] start upgrade")});
  EXPECT_GT(colourCount(run.frame), 4);
}
