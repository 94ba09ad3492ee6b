// The app bar actions of the start screen: theme, language, settings and the
// translator buttons with the custom translation file.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "l10n/app_locale.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/page_harness.hpp"
#include "pages/settings/app_settings_page.hpp"
#include "pages/welcome/welcome_page.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/app_theme.hpp"
#include "widgets/app_bar/app_bar_actions.hpp"
#include "widgets/app_bar/translator_buttons.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;

// Each test clicks the start screen's own buttons, found by object name, and reads the outcome
// from the static state of AppSettings, AppLocale and AppL10n, so a test first sets the values it
// depends on.
class AppBarActions : public page_test::PageTest {
 protected:
  // The cast is unchecked: it relies on show() handing back the very page it was given.
  WelcomePage* start() { return static_cast<WelcomePage*>(show(new WelcomePage)); }
};

TEST_F(AppBarActions, ThemeButtonCyclesSystemLightDarkAndItsIconFollows) {
  WelcomePage* page = start();
  auto* button = find<QToolButton>(page, "themeButton");
  ASSERT_NE(button, nullptr);
  // A known starting mode makes the expected sequence fixed: from 0, three clicks give 1, 2 and
  // then 0 again.
  AppTheme::setThemeMode(0);
  std::vector<int> modes;
  for (int i = 0; i < 3; ++i) {
    button->click();
    modes.push_back(AppSettings::darkMode);
    EXPECT_EQ(button->property("themeMode").toInt(), AppSettings::darkMode);
  }
  EXPECT_EQ(modes, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(AppSettings::asyncPrefs().value("darkMode").toInt(), 0);
}

TEST_F(AppBarActions, LanguageMenuListsTheLanguagesByTheirOwnNamesAndDismissingChangesNothing) {
  WelcomePage* page = start();
  // No language chosen is the state the dismissed menu must leave behind, which the check after
  // close() relies on.
  AppLocale::setLocate(std::nullopt);
  auto* button = find<QToolButton>(page, "languageButton");
  QMenu* menu = app_bar_actions::showLanguageMenu(button);
  settle();
  QStringList names;
  for (QAction* action : menu->actions()) names << action->text();
  EXPECT_EQ(names, (QStringList{"English", "Español", "Русский", "Tiếng Việt", "中文"}));
  menu->close();
  settle();
  EXPECT_FALSE(AppLocale::locale.value().has_value());

  menu = app_bar_actions::showLanguageMenu(button);
  // Entry 2, counted from 0 in the list above, is "Русский", so a change in the menu's order
  // breaks this step as well.
  menu->actions().at(2)->trigger();
  settle();
  ASSERT_TRUE(AppLocale::locale.value().has_value());
  EXPECT_EQ(AppLocale::locale.value()->language(), QLocale::Russian);
  EXPECT_EQ(AppL10n::of().localeName(), QStringLiteral("ru"));
}

TEST_F(AppBarActions, TheLanguageButtonOpensItsMenuRightUnderItself) {
  WelcomePage* page = start();
  // Narrow, and so inside the offscreen screen, which would push a menu
  // that leaves it back onto it.
  window()->resize(760, 560);
  settle();
  auto* button = find<QToolButton>(page, "languageButton");
  // A closed menu is deleted later: the open one is the visible one.
  auto open = [button] {
    // The click hands back no menu, so it is looked up among the top-level windows by its object
    // name.
    button->click();
    settle();
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* menu = qobject_cast<QMenu*>(window); menu && menu->isVisible() && menu->objectName() == "languageMenu")
        return menu;
    // Both return statements must have the same type for the lambda's deduced return type; a bare
    // nullptr would not compile. Null means that no visible menu was found.
    return static_cast<QMenu*>(nullptr);
  };
  QMenu* menu = open();
  ASSERT_NE(menu, nullptr);
  const QRect buttonOnScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
  // QRect::bottom() is top + height - 1, the last row inside the button. A button at y 10 that is
  // 40 high has its bottom at 49, so the menu starts at 50. The right edges below use the same
  // convention on both sides and need no + 1.
  EXPECT_EQ(menu->geometry().top(), buttonOnScreen.bottom() + 1);
  EXPECT_EQ(menu->geometry().right(), buttonOnScreen.right());
  EXPECT_GE(menu->geometry().left(), window()->mapToGlobal(QPoint(0, 0)).x()) << "inside the window";

  // The window with the menu drawn where it opened.
  for (bool dark : {false, true}) {
    useTheme(dark);
    // The menu of the previous round has to be hidden first, because open() returns the first
    // visible one it meets.
    menu->close();
    menu = open();
    ASSERT_NE(menu, nullptr);
    QPixmap shot = window()->grab();
    // The menu is a top-level window of its own, so the window's grab lacks it and it is painted
    // on top, moved from screen to window coordinates: a menu at (500, 120) over a window at (100,
    // 50) lands at (400, 70). The temporary painter ends with this statement, before the picture
    // is saved.
    QPainter(&shot).drawPixmap(menu->geometry().topLeft() - window()->mapToGlobal(QPoint(0, 0)), menu->grab());
    shot.save(QStringLiteral(ZUVI_PAGES_SCREENSHOT_DIR "/language_menu_") + (dark ? "dark" : "light") + ".png");
  }
  menu->close();
  useTheme(false);
}

TEST_F(AppBarActions, ComingBackFromSettingsRebuildsTheDeviceArea) {
  WelcomePage* page = start();
  // QPointer turns null when its widget is destroyed, so the old area can be asked about after its
  // deletion without a dangling pointer.
  QPointer<QWidget> before = page->deviceArea();
  find<QToolButton>(page, "settingsButton")->click();
  settle();
  auto* settings = dynamic_cast<AppSettingsPage*>(navigator()->currentWidget());
  ASSERT_NE(settings, nullptr);
  shoot(window(), QStringLiteral("settings_page_over_start"));
  find<QToolButton>(settings, "backButton")->click();
  settle();
  EXPECT_EQ(navigator()->currentWidget(), page);
  EXPECT_NE(page->deviceArea(), before.data());
  // deleteLater() only posts an event; sending the pending deletions here makes sure that the old
  // area is gone before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(before.isNull());
}

TEST_F(AppBarActions, TranslatorButtonsShowInTranslatorModeAndStepThroughTheDisplayModes) {
  WelcomePage* page = start();
  auto* buttons = find<TranslatorButtons>(page, "translatorButtons");
  ASSERT_NE(buttons, nullptr);
  EXPECT_FALSE(buttons->isVisible());
  AppSettings::enableL10nDev = true;
  // The notification comes after the assignment, so that whoever listens to the locale finds the
  // flag already set.
  AppLocale::locale.notify();
  settle();
  ASSERT_TRUE(buttons->isVisible());
  EXPECT_EQ(buttons->width(), 180);
  // The top-left corner lies past the middle in both directions, which puts the buttons in the
  // page's lower right quarter.
  EXPECT_GT(buttons->x(), page->width() / 2);
  EXPECT_GT(buttons->y(), page->height() / 2);
  shoot(window(), QStringLiteral("start_screen_translator_mode"));

  auto* noDevices = find<QLabel>(page, "noDevices");
  ASSERT_NE(noDevices, nullptr);
  QStringList labels;
  for (int i = 0; i < 3; ++i) {
    buttons->modeButton()->click();
    settle();
    labels << buttons->modeButton()->text();
  }
  // Each label is read after its click and names the mode just entered; the third click closes the
  // cycle at the original texts.
  EXPECT_EQ(labels, (QStringList{"Key", "Custom", "Original"}));
  EXPECT_EQ(AppSettings::l10nMode, L10nMode::original);
  // A fourth click starts the cycle over and enters the key mode.
  buttons->modeButton()->click();
  settle();
  // Every screen read its texts again: the key shows instead of the text.
  EXPECT_EQ(find<QLabel>(page, "noDevices")->text(), QStringLiteral("no_devices"));
}

TEST_F(AppBarActions, LoadPicksACustomTranslationFileAndTheScreensShowItsTexts) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("mine.arb"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"@@locale":"xx","no_devices":"Nichts da"})");
  // Closing writes out what QFile still buffers; the file is read by its path later on.
  file.close();
  AppSettings::enableL10nDev = true;
  // With the custom mode set before the page is built, loading a file is enough to show its texts,
  // with no click on the mode button.
  AppSettings::l10nMode = L10nMode::custom;
  WelcomePage* page = start();
  auto* buttons = find<TranslatorButtons>(page, "translatorButtons");

  // Cancelled: nothing changes.
  dialogs.answerNext([](QDialog* dialog) { dialog->reject(); });
  buttons->loadButton()->click();
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
  settle();
  EXPECT_TRUE(AppL10n::customTranslations().isEmpty());

  dialogs.answerNext([path](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->nameFilters(), QStringList{"*.arb"});
    files->selectFile(path);
    // QFileDialog declares accept() protected while QDialog has it public; the call through the
    // base is virtual and still runs the file dialog's own version.
    static_cast<QDialog*>(files)->accept();
  });
  buttons->loadButton()->click();
  // The label is looked up anew at each poll, so the wait also holds if the page replaces it.
  ASSERT_TRUE(processUntil([&] { return find<QLabel>(page, "noDevices")->text() == QStringLiteral("Nichts da"); }));
}

}  // namespace
