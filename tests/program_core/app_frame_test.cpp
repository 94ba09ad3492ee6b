// The application frame's theme mode, seed colour and firmware channel bases.
#include "app/zuvi_driver_app.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>

#include "app/program_language.hpp"
#include "program_core/ui_test_support.hpp"
#include "services/firmware/firmware_channels.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/app_theme.hpp"

namespace {

// Members are built top to bottom and destroyed in reverse: the settings come before the
// application and outlive it, and argc must precede app because QApplication keeps a reference to
// it. The theme and settings under test are static, so each test sets the mode or server values it
// depends on.
struct Frame : ::testing::Test {
  program_test::IsolatedSettings settings;
  int argc = 0;
  QApplication app{argc, nullptr};
  // The program's language, which the window's screens read.
  ProgramLanguage language;

  // Stands in for the desktop switching between a light and a dark theme.
  static void setPlatformDark(bool dark) {
    // The light and dark cases differ only in the Window role, so the platform's darkness has to
    // be judged from that colour: 20 per channel is dark, 240 is light.
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(20, 20, 20) : QColor(240, 240, 240));
    QGuiApplication::setPalette(palette);
  }
  // Reads the settings file rather than the AppSettings fields. A key that was never written gives
  // an invalid QVariant, which the colour test relies on.
  QVariant stored(const QString& key) const { return QSettings(settings.file(), QSettings::IniFormat).value(key); }
  static const Theme& theme() { return *AppTheme::theme().value(); }
};

TEST_F(Frame, ThemeModeStoresWhatItAppliesAndFollowsThePlatformOutsideItsRange) {
  struct Case {
    int mode;
    bool platformDark;
    int storedMode;
    bool dark;
  };
  // Modes 2 and 1 force dark and light against the platform, and 0 follows it. Out of range counts
  // as 0: mode 3 on a dark platform stores 0 and gives dark, -1 on a light one stores 0 and gives
  // light.
  const std::vector<Case> cases = {
      {2, false, 2, true}, {1, true, 1, false},  {0, true, 0, true},   {0, false, 0, false},
      {3, true, 0, true},  {-1, false, 0, false}, {1, true, 1, false},  // unchanged: still set
  };
  int applied = 0;
  auto counting = AppTheme::theme().listen([&](const auto&) { ++applied; }, /*invokeNow=*/false);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    setPlatformDark(c.platformDark);
    AppTheme::setThemeMode(c.mode);
    EXPECT_EQ(AppSettings::darkMode, c.storedMode) << "case " << i;
    EXPECT_EQ(stored("darkMode").toInt(), c.storedMode) << "case " << i;
    EXPECT_EQ(AppTheme::isDarkTheme, c.dark) << "case " << i;
    EXPECT_EQ(theme().dark, c.dark) << "case " << i;
    // One notification per row, from the platform change and setThemeMode together; the last row
    // counts too, though the theme was already light.
    EXPECT_EQ(applied, int(i + 1)) << "case " << i;
  }
  // The listener refers to the local counter, so it has to end before the test returns.
  counting->cancel();
}

TEST_F(Frame, ANewColourRebuildsTheThemeInTheModeLastApplied) {
  struct Case {
    int mode;
    bool platformDarkAtMode;
    bool platformDarkAtColour;  // a later platform change is not followed here
    QColor seed;
    bool dark;
  };
  // In the last row mode 0 is applied while the platform is dark; the platform then turns light,
  // yet the blue seed still gives a dark theme.
  const std::vector<Case> cases = {
      {2, false, false, Qt::red, true},
      {1, true, true, Qt::green, false},
      {0, true, false, Qt::blue, true},
  };
  for (const auto& c : cases) {
    setPlatformDark(c.platformDarkAtMode);
    AppTheme::setThemeMode(c.mode);
    setPlatformDark(c.platformDarkAtColour);
    AppTheme::setThemeColor(c.seed);
    EXPECT_EQ(Themes::primaryColor, c.seed);
    EXPECT_EQ(theme().dark, c.dark) << c.seed.name().toStdString();
    // Built after setThemeColor, so the comparison is made with the new seed in place.
    const Theme expected = c.dark ? Themes::darkMode() : Themes::lightMode();
    EXPECT_EQ(theme().palette.color(QPalette::Highlight), expected.palette.color(QPalette::Highlight));
    EXPECT_EQ(AppSettings::darkMode, c.mode);
  }
  EXPECT_FALSE(stored("colorSeed").isValid());  // the settings page stores it
}

TEST_F(Frame, FirmwareChannelsUseTheMirrorInDeveloperModeAtEachRead) {
  AppSettings::firmwareServer = "https://main.example.org/";
  AppSettings::firmwareMirrorServer = "https://mirror.example.org/";
  struct Case {
    bool devMode;
    QString stable;
    QString nightly;
  };
  // Going back to false in the third row shows that the mirror address is not kept from the
  // earlier read.
  const std::vector<Case> cases = {
      {false, "https://main.example.org/firmware/update/", "https://main.example.org/firmware/beta/"},
      {true, "https://mirror.example.org/firmware/update/", "https://mirror.example.org/firmware/beta/"},
      {false, "https://main.example.org/firmware/update/", "https://main.example.org/firmware/beta/"},
  };
  for (const auto& c : cases) {
    AppSettings::devMode = c.devMode;
    EXPECT_EQ(FirmwareChannels::firmwareStable(), c.stable);
    EXPECT_EQ(FirmwareChannels::firmwareNightly(), c.nightly);
  }
}

TEST_F(Frame, AStoredModeOutOfRangeFollowsThePlatformAndIsStoredBackAsZero) {
  AppSettings::init();
  // The out-of-range mode and the dark platform are both in place before the frame is built, so
  // its start has to resolve them.
  AppSettings::setDarkMode(3);
  setPlatformDark(true);
  ZuviDriverApp frame;
  frame.show();  // the platform's changes reach shown windows
  EXPECT_EQ(stored("darkMode").toInt(), 0);
  EXPECT_TRUE(AppTheme::isDarkTheme);
  EXPECT_EQ(frame.palette().color(QPalette::Window), Themes::darkMode().palette.color(QPalette::Window));

  // The desktop turns light: mode 0 follows it at once.
  setPlatformDark(false);
  program_test::settle();
  EXPECT_FALSE(AppTheme::isDarkTheme);
  EXPECT_EQ(frame.palette().color(QPalette::Window), Themes::lightMode().palette.color(QPalette::Window));
}

}  // namespace
