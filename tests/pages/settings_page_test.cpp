// The settings page: its rows per developer mode, the developer-mode
// consent, the device filter editor, the firmware channel and Clear All.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdlib>

#include "pages/page_harness.hpp"
#include "pages/settings/app_settings_page.hpp"
#include "pages/settings/settings_box.hpp"
#include "pages/settings/settings_model.hpp"
#include "pages/settings/vid_pid_editor.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/app_theme.hpp"
#include "widgets/common/color_picker/color_picker.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/switch_button.hpp"
#include "zuvi/api/log.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using namespace settings_model;

// Pins how id text becomes a 16-bit number. Decimal and lowercase "0x" hex are read up to 65535,
// so "0xFFFF" passes while "0x10000" and "70000" give no value. Signs, spaces, stray letters and
// an uppercase "0X" are refused too.
TEST(SettingsModel, NumberRule) {
  struct Case {
    QString text;
    std::optional<quint16> value;
  };
  // Empty text and a bare "0x" count as 0, not as an error, which lets a blank product field stand
  // for product 0. Leading zeros don't count against the range: "0x00001" is 1.
  const Case cases[] = {
      {"", 0},          {"0", 0},          {"0x", 0},         {"0x8089", 0x8089}, {"0XAB", std::nullopt},
      {"0xFFFF", 0xFFFF}, {"0x10000", std::nullopt}, {"65535", 65535}, {"70000", std::nullopt},
      {"0xG", std::nullopt}, {"12a", std::nullopt}, {"-1", std::nullopt}, {"+5", std::nullopt},
      {" 5", std::nullopt}, {"0x00001", 1},     {"99999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // Comparing optionals keeps a parsed 0 apart from a refusal; a plain number could not tell ""
    // from "12a".
    EXPECT_EQ(tryParseDecOrHexU16(c.text), c.value);
  }
}

// Follows one filter through display, additions and removals without any widgets. A vendor with an
// empty product set means the same as product 0, and both are displayed as the single row 0.
TEST(SettingsModel, FilterDisplayAddAndRemove) {
  AppSettings::VidPids filter = AppSettings::defaultVidPids();
  auto display = filterDisplay(filter);
  ASSERT_EQ(display.groups.size(), 1u);
  EXPECT_EQ(display.groups[0], (std::pair<quint16, std::vector<quint16>>{0x8089, {0}}));
  // The 0x8089 row for product 0 is the one entry shown here that can't be removed; it stays so
  // after product 5 joins it below.
  EXPECT_FALSE(display.isRemovable(0x8089, 0));
  EXPECT_EQ(vendorTitle(0x8089), QStringLiteral("VID: 0x8089"));
  EXPECT_EQ(vendorTitle(0x12), QStringLiteral("VID: 0x0012"));
  EXPECT_EQ(productRow(0), QStringLiteral("        PID: 0x0000 (All PIDs)"));
  // Ids are padded to four lowercase hex digits. The trailing space belongs to the row text, and
  // the page test further down relies on it.
  EXPECT_EQ(productRow(0xAB), QStringLiteral("        PID: 0x00ab "));

  struct Step {
    QString vid, pid;
    std::optional<RefusedId> refusal;
    AppSettings::VidPids after;
  };
  // The steps share one filter, so each row starts from the result of the row before and their
  // order matters. A refused step must leave the filter as it was: "7" with "70000" may not leave
  // a vendor 7 without products behind.
  const Step steps[] = {
      {"0x8089", "", std::nullopt, {{0x8089, {0}}}},
      {"0x8089", "", std::nullopt, {{0x8089, {0}}}},  // the same again changes nothing
      {"0x8089", "0x5", std::nullopt, {{0x8089, {0, 5}}}},
      {"", "1", RefusedId::vendor, {{0x8089, {0, 5}}}},  // vendor 0 names no device
      {"0", "1", RefusedId::vendor, {{0x8089, {0, 5}}}},
      {"7", "70000", RefusedId::product, {{0x8089, {0, 5}}}},
      {"7", "", std::nullopt, {{0x8089, {0, 5}}, {7, {0}}}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE((step.vid + "/" + step.pid).toStdString());
    EXPECT_EQ(addFilterEntry(filter, step.vid, step.pid), step.refusal);
    EXPECT_EQ(filter, step.after);
  }
  // The display is built again because the one above was made before the steps changed the filter.
  display = filterDisplay(filter);
  EXPECT_FALSE(display.isRemovable(0x8089, 0));
  EXPECT_TRUE(display.isRemovable(0x8089, 5));
  EXPECT_TRUE(display.isRemovable(7, 0));

  // A vendor narrowed to one product; deleting it leaves an empty filter.
  AppSettings::VidPids narrowed = AppSettings::defaultVidPids();
  // The default holds 0x8089 with an empty set, so adding 5 leaves {5} and narrows the vendor to
  // that product. In the steps above a 0 had been added explicitly first, which is why they got
  // {0, 5} instead.
  addFilterEntry(narrowed, "0x8089", "0x5");
  display = filterDisplay(narrowed);
  EXPECT_EQ(display.groups[0].second, std::vector<quint16>{5});
  EXPECT_TRUE(display.isRemovable(0x8089, 5));
  removeFilterEntry(narrowed, 0x8089, 5);
  EXPECT_TRUE(narrowed.empty());
  // A vendor with every product goes with its one row.
  AppSettings::VidPids other{{7, {}}};
  // Product 0 isn't in the empty set, yet it is the row on display, so removing it has to drop the
  // vendor itself.
  removeFilterEntry(other, 7, 0);
  EXPECT_TRUE(other.empty());
}

// Fixture for the page tests. The environment variable is cleared by a member initializer, so it
// is gone before SetUp and the test body run.
class SettingsPage : public page_test::PageTest {
 protected:
  // Debug lines are on only while developer mode keeps them on.
  bool debugNotFromEnvironment = ::unsetenv("ZUVI_DEBUG") == 0;

  // AppSettings values that a test wants the page to come up with are set before this call, as the
  // filter and Clear All tests do.
  AppSettingsPage* open() { return static_cast<AppSettingsPage*>(show(new AppSettingsPage)); }

  // The rows the page shows, by object name, top to bottom.
  static QStringList shownRows(AppSettingsPage* page) {
    QStringList rows;
    // The result follows the order of this list, and a row whose name isn't listed here goes
    // unnoticed, so a new settings row needs an entry.
    for (const char* name : {"primaryColor", "translationMode", "speedNotification", "devMode", "vidPidEditor",
                             "firmwareChannel", "clearAll", "credits"}) {
      auto* row = find<QWidget>(page, name);
      // isVisibleTo asks whether the row would show together with the page, so the answer doesn't
      // depend on the window itself being on screen.
      if (row && row->isVisibleTo(page)) rows << name;
    }
    return rows;
  }

  // Flattens the tree into text: each vendor title, then its products. " [x]" marks a product that
  // has a widget in column 1, the place of its remove button.
  static QStringList filterRows(VidPidEditor* editor) {
    QStringList rows;
    for (int g = 0; g < editor->list()->topLevelItemCount(); ++g) {
      auto* group = editor->list()->topLevelItem(g);
      rows << group->text(0);
      for (int r = 0; r < group->childCount(); ++r)
        rows << group->child(r)->text(0) + (editor->list()->itemWidget(group->child(r), 1) ? " [x]" : "");
    }
    return rows;
  }
};

// Goes through cancel, consent and switching off again, checking that the switch, the stored
// setting, debug logging and the visible rows agree after each stage.
TEST_F(SettingsPage, RowsPerDeveloperModeAndTheConsentDialog) {
  AppSettingsPage* page = open();
  EXPECT_EQ(shownRows(page), (QStringList{"primaryColor", "translationMode", "speedNotification", "devMode",
                                          "clearAll", "credits"}));
  shoot(window(), QStringLiteral("settings_page"));

  // Cancel: the switch stays off, no editor.
  dialogs.answerNext([](QDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Dev Mode"));
    find<QPushButton>(dialog, "cancel")->click();
  });
  // The answer is lined up before this click, because the click is what brings up the dialog.
  page->devMode()->toggle()->click();
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
  settle();
  EXPECT_FALSE(page->devMode()->toggle()->isChecked());
  EXPECT_FALSE(AppSettings::devMode);
  EXPECT_FALSE(zuvi::api::log::debug_enabled());
  EXPECT_FALSE(page->filterEditor()->isVisibleTo(page));

  // Both passes cancel, so developer mode is still off when the consent is given below.
  for (bool dark : {false, true}) {
    useTheme(dark);
    dialogs.answerNext([this, dark](QDialog* dialog) {
      grab(dialog, QStringLiteral("dev_mode_dialog_") + (dark ? "dark" : "light"));
      find<QPushButton>(dialog, "cancel")->click();
    });
    page->devMode()->toggle()->click();
    ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
  }
  useTheme(false);
  dialogs.answerNext([](QDialog* dialog) { find<QPushButton>(dialog, "consent")->click(); });
  page->devMode()->toggle()->click();
  // Waits for the setting itself, since consent takes effect after the click has returned to the
  // event loop.
  ASSERT_TRUE(processUntil([&] { return AppSettings::devMode; }));
  settle();
  EXPECT_TRUE(page->devMode()->toggle()->isChecked());
  EXPECT_TRUE(zuvi::api::log::debug_enabled()) << "at once, without a restart";
  EXPECT_EQ(AppSettings::asyncPrefs().value("devMode").toBool(), true);
  // Compared with the first list, the filter editor and the firmware channel have joined, between
  // the switch and Clear All.
  EXPECT_EQ(shownRows(page), (QStringList{"primaryColor", "translationMode", "speedNotification", "devMode",
                                          "vidPidEditor", "firmwareChannel", "clearAll", "credits"}));
  shoot(window(), QStringLiteral("settings_page_dev_mode"));
  window()->resize(1000, 700);
  shoot(window(), QStringLiteral("settings_page_dev_mode_narrow"));

  page->devMode()->toggle()->click();  // off needs no consent
  settle();
  EXPECT_FALSE(AppSettings::devMode);
  EXPECT_FALSE(zuvi::api::log::debug_enabled());
  EXPECT_FALSE(page->filterEditor()->isVisibleTo(page));
}

TEST_F(SettingsPage, TheCreditsFollowAThemeChangeWhileThePageIsOpen) {
  AppSettingsPage* page = open();
  // The labels are collected once, before the theme changes, so the same widgets have to be
  // recoloured in place.
  const QList<QLabel*> names = page->findChildren<QLabel*>(QStringLiteral("creditName"));
  ASSERT_EQ(names.size(), 3);
  // Dark, light, dark makes the colours change in both directions while the page stays open.
  for (bool dark : {true, false, true}) {
    useTheme(dark);
    const QColor expected = (dark ? Themes::darkMode() : Themes::lightMode()).colors.onSurfaceVariant;
    for (QLabel* name : names) {
      SCOPED_TRACE(name->text().toStdString());
      // foregroundRole gives the palette role the label draws its text with, so this reads the
      // colour in use whichever role was assigned.
      EXPECT_EQ(name->palette().color(name->foregroundRole()), expected) << (dark ? "dark" : "light");
    }
  }
  shoot(find<QWidget>(page, "credits"), QStringLiteral("settings_credits"));
}

TEST_F(SettingsPage, SwitchesStoreAtOnceAndTranslatorModeRebuildsTheScreens) {
  AppSettingsPage* page = open();
  int rebuilt = 0;
  QObject::connect(L10nScope::current(), &L10nScope::changed, [&] { ++rebuilt; });
  page->translationMode()->toggle()->click();
  // Checked straight after the click without running the event loop, so the setting has to be
  // stored within the click.
  EXPECT_TRUE(AppSettings::enableL10nDev);
  EXPECT_EQ(AppSettings::asyncPrefs().value("enableL10nDev").toBool(), true);
  // One click must announce exactly one change; a second signal would rebuild the screens twice.
  EXPECT_EQ(rebuilt, 1);
  // The setting starts on, so a single click turns it off.
  page->speedNotification()->toggle()->click();
  EXPECT_FALSE(AppSettings::useSpeedNotification);
  EXPECT_EQ(AppSettings::asyncPrefs().value("useSpeedNotification").toBool(), false);
}

TEST_F(SettingsPage, FilterEditorRefusesWhatIsNoDeviceIdAndHandsEveryChangeToTheLibrary) {
  // Set directly so that the editor is visible from the start without going through the consent
  // dialog.
  AppSettings::devMode = true;
  AppSettingsPage* page = open();
  VidPidEditor* editor = page->filterEditor();
  EXPECT_EQ(filterRows(editor), (QStringList{"VID: 0x8089", "        PID: 0x0000 (All PIDs)"}));

  // Out-of-range or non-number input cannot be typed.
  QTest::keyClicks(editor->vidInput(), QStringLiteral("70000"));
  // "7000" is still in range, but a fifth digit would make 70000, above 65535, so that last key is
  // dropped.
  EXPECT_EQ(editor->vidInput()->text(), QStringLiteral("7000"));
  editor->pidInput()->clear();
  QTest::keyClicks(editor->pidInput(), QStringLiteral("0xG5"));
  // The G is dropped and the 5 after it is accepted, which turns "0xG5" into "0x5". This text
  // stays in the field and is the product added below.
  EXPECT_EQ(editor->pidInput()->text(), QStringLiteral("0x5"));

  // Vendor 0 is refused with a message.
  editor->vidInput()->clear();
  // The vendor field is empty here, which reads as 0.
  editor->addButton()->click();
  settle();
  EXPECT_TRUE(editor->message()->isVisibleTo(editor));
  EXPECT_EQ(editor->message()->text(), QStringLiteral("Invalid VID"));
  EXPECT_EQ(AppSettings::vidPids, AppSettings::defaultVidPids());

  QTest::keyClicks(editor->vidInput(), QStringLiteral("0x8089"));
  // Typing a new vendor is enough to hide the message, before Add is clicked again.
  EXPECT_FALSE(editor->message()->isVisibleTo(editor));
  editor->addButton()->click();
  settle();
  // The default vendor had no products listed, so adding 5 replaces the row for all products and
  // gives a row that can be removed.
  EXPECT_EQ(filterRows(editor), (QStringList{"VID: 0x8089", "        PID: 0x0005  [x]"}));
  // The stored JSON has decimal keys: 0x8089 is 32905.
  EXPECT_EQ(AppSettings::asyncPrefs().value("vidPids").toString(), QStringLiteral("{\"32905\":[5]}"));
  EXPECT_EQ(editor->vidInput()->text(), QStringLiteral("0x8089"));  // the inputs keep their texts
  shoot(window(), QStringLiteral("settings_page_filter_narrowed"));

  // The button's object name carries vendor and product as four hex digits each.
  auto* remove = find<QToolButton>(editor, "removeFilter_8089_0005");
  ASSERT_NE(remove, nullptr);
  remove->click();
  settle();
  EXPECT_TRUE(AppSettings::vidPids.empty());
  // An emptied filter is stored as empty and isn't turned back into the default, which would be
  // {"32905":[]}.
  EXPECT_EQ(AppSettings::asyncPrefs().value("vidPids").toString(), QStringLiteral("{}"));
  EXPECT_TRUE(filterRows(editor).isEmpty());
}

TEST_F(SettingsPage, FirmwareChannelIsStoredAndClearAllBringsBackEveryDefault) {
  // Each of these differs from its default, so the checks after Clear All can't pass just because
  // nothing had changed.
  AppSettings::devMode = true;
  AppSettings::enableL10nDev = true;
  AppSettings::vidPids = {{7, {1}}};
  AppSettings::colorSeed = 0xFFE91E63;
  AppTheme::setThemeColor(QColor::fromRgba(0xFFE91E63));
  AppTheme::setThemeMode(2);
  AppSettingsPage* page = open();
  EXPECT_EQ(page->colorPicker()->color().rgba(), 0xFFE91E63u);
  // Qt emits activated when a user picks an entry, not on setCurrentIndex, so the test emits it by
  // hand with the index to store.
  page->firmwareChannel()->comboBox()->activated(2);
  EXPECT_EQ(AppSettings::firmwareVerChannel, 2);
  EXPECT_EQ(AppSettings::asyncPrefs().value("firmwareVerChannel").toInt(), 2);

  // A typed colour is the new seed and theme.
  auto* field = page->colorPicker()->field();
  // Selecting the old text first makes the typed colour replace it.
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("#4CAF50"));
  // The seed includes the opaque alpha byte, so "#4CAF50" becomes 0xFF4CAF50. That is 4283215696,
  // too large for a signed 32-bit int, hence the 64-bit type here and in the stored value.
  EXPECT_EQ(AppSettings::colorSeed, qint64(0xFF4CAF50));
  EXPECT_EQ(AppSettings::asyncPrefs().value("colorSeed").toLongLong(), qint64(0xFF4CAF50));
  EXPECT_EQ(Themes::primaryColor.rgba(), 0xFF4CAF50u);

  find<QPushButton>(page, "clearAll")->click();
  settle();
  EXPECT_EQ(AppSettings::vidPids, AppSettings::defaultVidPids());
  EXPECT_EQ(AppSettings::firmwareVerChannel, 0);
  EXPECT_EQ(AppSettings::colorSeed, AppSettings::kDefaultColorSeed);
  EXPECT_FALSE(AppSettings::devMode);
  EXPECT_FALSE(AppSettings::enableL10nDev);
  EXPECT_EQ(AppSettings::darkMode, 0);
  EXPECT_EQ(Themes::primaryColor.rgba(), QRgb(AppSettings::kDefaultColorSeed));
  // The open page has to follow the reset too: picker, text field, switches and editor are checked
  // on the same page object.
  EXPECT_EQ(page->colorPicker()->color().rgba(), QRgb(AppSettings::kDefaultColorSeed));
  EXPECT_EQ(page->colorPicker()->field()->text(), QStringLiteral("#2196F3"));
  EXPECT_FALSE(page->devMode()->toggle()->isChecked());
  EXPECT_FALSE(page->translationMode()->toggle()->isChecked());
  EXPECT_FALSE(page->filterEditor()->isVisibleTo(page));
  // The default filter is written out as vendor 32905 with an empty list, which stands for all its
  // products.
  EXPECT_EQ(AppSettings::asyncPrefs().value("vidPids").toString(), QStringLiteral("{\"32905\":[]}"));
  EXPECT_EQ(AppSettings::asyncPrefs().value("firmwareVerChannel").toInt(), 0);
}

}  // namespace
