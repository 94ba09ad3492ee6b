/*
 * Shows the program's settings as one scrolled column and applies each change as it is made. A
 * control's handler sets the value in AppSettings and, where no setter there is used, stores it
 * here. The way back is refresh(), which reads the settings into the controls; it ends the
 * construction and follows a switch change, a clear and a change of language. Dev Mode goes
 * through a consent dialog first, and it decides whether the filter editor and the firmware
 * channel show.
 */
#include "pages/settings/app_settings_page.hpp"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "l10n/app_locale.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/settings/settings_box.hpp"
#include "pages/settings/vid_pid_editor.hpp"
#include "services/device_list/device_list.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/app_theme.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/app_bar/app_bar.hpp"
#include "widgets/common/color_picker/color_picker.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/navigation.hpp"
#include "widgets/common/switch_button.hpp"
#include "widgets/page/page_scroll_area.hpp"

namespace {

constexpr int kContentMaxWidth = 800;
constexpr int kGapMin = 24;

// One preference written through to the disk.
void store(const char* key, const QVariant& value) {
  QSettings& prefs = AppSettings::asyncPrefs();
  prefs.setValue(QString::fromLatin1(key), value);
  // Writes at once rather than at a later pass of the event loop, so the choice outlives a crash
  // right after it.
  prefs.sync();
}

QWidget* creditsCard() {
  struct Credit {
    const char* what;
    const char* who;
  };
  static constexpr Credit kCredits[] = {
      {"Russian Translation:", "Irina Sokolova"},
      {"Spanish Translation:", "Lucía Romero"},
      {"Vietnamese Translation:", "Trần Minh Khoa"},
  };
  auto* card = new SettingsBox;
  card->setObjectName(QStringLiteral("credits"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(ui::kSpaceM, ui::kSpaceM, ui::kSpaceM, ui::kSpaceM);
  column->setSpacing(2);
  // In a card taller than its text, this pushes the text to the bottom.
  column->addStretch();
  auto* heading = new QLabel(QStringLiteral("Credits:"));
  QFont bold = heading->font();
  bold.setPixelSize(ui::kTypeTitle);
  bold.setBold(true);
  heading->setFont(bold);
  column->addWidget(heading);
  for (const Credit& credit : kCredits) {
    auto* what = new QLabel(QString::fromUtf8(credit.what));
    what->setIndent(ui::kSpaceS);
    column->addWidget(what);
    // The table's strings hold letters beyond ASCII as UTF-8; read as Latin-1 they would come out
    // garbled.
    auto* name = new QLabel(QString::fromUtf8(credit.who));
    name->setObjectName(QStringLiteral("creditName"));
    name->setIndent(ui::kSpaceM);
    QFont small = name->font();
    small.setPixelSize(ui::kTypeCaption);
    name->setFont(small);
    // A role of the window's palette rather than a colour of its own, so
    // that the name follows a change of the theme.
    name->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(name);
  }
  return card;
}

}  // namespace

AppSettingsPage::AppSettingsPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("settingsPage"));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  bar_ = new AppBar;
  bar_->setBackAction([this] { popPage(this); });
  page->addWidget(bar_);

  scroll_ = newPageScrollArea();
  page->addWidget(scroll_, 1);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("settingsContent"));
  content->setMaximumWidth(kContentMaxWidth);
  auto* centring = new QWidget;
  auto* centringRow = new QHBoxLayout(centring);
  // The row centres a widget that has reached its maximum width: in 1000 pixels the content stays
  // 800 wide, with 100 free on either side.
  centringRow->addWidget(content);
  scroll_->setWidget(centring);

  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(ui::kPageMargin, ui::kPageMargin, ui::kPageMargin, ui::kPageMargin);
  column_->setSpacing(ui::kSpaceM);

  // Runs while the column is still empty, which puts the picker on top; later builds take over the
  // same place.
  buildColorPicker();

  translationMode_ = new SwitchRow(QStringLiteral("Translation Mode."));
  translationMode_->setObjectName(QStringLiteral("translationMode"));
  // clicked() comes from the user's action and not from setChecked(), so refresh() cannot set off
  // these handlers.
  connect(translationMode_->toggle(), &QAbstractButton::clicked, this, [this](bool on) {
    AppSettings::enableL10nDev = on;
    store("enableL10nDev", on);
    refresh();
    // Comes last, so that the listeners already find the new flag when they ask for their texts.
    AppLocale::locale.notify();
  });
  column_->addWidget(translationMode_);

  speedNotification_ = new SwitchRow(QStringLiteral("Use speed notification"));
  speedNotification_->setObjectName(QStringLiteral("speedNotification"));
  connect(speedNotification_->toggle(), &QAbstractButton::clicked, this, [this](bool on) {
    // No store() here: this setting goes through a setter of AppSettings.
    AppSettings::setUseSpeedNotification(on);
    refresh();
  });
  column_->addWidget(speedNotification_);

  devMode_ = new SwitchRow(QStringLiteral("Dev Mode"));
  devMode_->setObjectName(QStringLiteral("devMode"));
  connect(devMode_->toggle(), &QAbstractButton::clicked, this, [this](bool on) {
    if (on) {
      // On only with the user's consent: the switch waits for it.
      devMode_->toggle()->setChecked(false);
      // The click had already flipped the switch, so it was put back first. A cancel then needs no
      // clean-up, and consent turns it on through refresh().
      askForDevMode();
    } else {
      setDevMode(false);
    }
  });
  column_->addWidget(devMode_);

  filterEditor_ = new VidPidEditor;
  column_->addWidget(filterEditor_);

  // The numbers are what gets stored, so giving one another meaning would change choices already
  // saved. 0 is also the value Clear All returns to.
  firmwareChannel_ = new DropDownSingleSelection(
      QStringLiteral("Firmware Version Channel"), AppSettings::firmwareVerChannel,
      [](int channel) {
        AppSettings::firmwareVerChannel = channel;
        // The channel is set before the cache is cleared, so whatever fills the cache again finds
        // the new one.
        DeviceList::clearFirmwareConfigCache();
        store("firmwareVerChannel", channel);
      },
      {{0, QStringLiteral("Follow Device")}, {1, QStringLiteral("Stable")}, {2, QStringLiteral("Nightly")}});
  firmwareChannel_->setObjectName(QStringLiteral("firmwareChannel"));
  column_->addWidget(firmwareChannel_);

  auto* clearAll = makeButton(QStringLiteral("Clear All"));
  clearAll->setObjectName(QStringLiteral("clearAll"));
  connect(clearAll, &QPushButton::clicked, this, &AppSettingsPage::clearAll);
  column_->addWidget(clearAll, 0, Qt::AlignRight);

  // The credits sink to the bottom of a tall page, at least 24 below the
  // rest.
  column_->addSpacing(kGapMin);
  column_->addStretch(1);
  column_->addWidget(creditsCard());

  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &AppSettingsPage::refresh);
  // Must follow the creation of every control above, since refresh() uses them without a null
  // check.
  refresh();
}

// Builds a picker on the stored seed. A null colorPicker_ marks the first build, which appends it;
// a later build swaps it for the old one, so its place in the column is kept.
void AppSettingsPage::buildColorPicker() {
  auto* picker = new ColorPicker(QStringLiteral("Primary Color"), Themes::colorFromStored(AppSettings::colorSeed),
                                 /*showSwitch=*/false, [](const QColor& color) {
                                   // rgba() is an unsigned 32-bit value with the alpha on top:
                                   // opaque red, 0xFFFF0000, is stored as 4294901760, where a
                                   // signed 32-bit number would turn negative.
                                   AppSettings::colorSeed = qint64(color.rgba());
                                   store("colorSeed", AppSettings::colorSeed);
                                   AppTheme::setThemeColor(color);
                                 });
  picker->setObjectName(QStringLiteral("primaryColor"));
  if (colorPicker_) {
    // replaceWidget() hands the old layout item to the caller, who must delete it; the old widget
    // is not deleted with it.
    delete column_->replaceWidget(colorPicker_, picker);
    // Deleted only once control is back in the event loop, so that a call still running in the old
    // picker can finish.
    colorPicker_->deleteLater();
  } else {
    column_->addWidget(picker);
  }
  colorPicker_ = picker;
}

void AppSettingsPage::refresh() {
  bar_->setTitle(AppL10n::of().settings());
  // The picker starts from the stored seed: a seed changed elsewhere (Clear
  // All) gets a fresh picker; one the user is typing keeps it.
  if (colorPicker_->color().rgba() != QColor::fromRgba(QRgb(quint32(AppSettings::colorSeed))).rgba())
    buildColorPicker();
  for (auto [row, on] : {std::pair{translationMode_, AppSettings::enableL10nDev},
                         std::pair{speedNotification_, AppSettings::useSpeedNotification},
                         std::pair{devMode_, AppSettings::devMode}}) {
    // setChecked() emits toggled() when the state changes; blocked for this round of the loop,
    // showing a stored value does not pass for a change.
    const QSignalBlocker quiet(row->toggle());
    row->toggle()->setChecked(on);
  }
  filterEditor_->setVisible(AppSettings::devMode);
  // Filled even while hidden, so that it is up to date the moment Dev Mode shows it.
  filterEditor_->refresh();
  firmwareChannel_->setVisible(AppSettings::devMode);
  firmwareChannel_->setValue(AppSettings::firmwareVerChannel);
}

void AppSettingsPage::askForDevMode() {
  auto* dialog = new QDialog;
  prepareDialog(dialog, this);
  dialog->setObjectName(QStringLiteral("devModeDialog"));
  dialog->setWindowTitle(QStringLiteral("Dev Mode"));
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(ui::kSpaceL, ui::kSpaceL, ui::kSpaceL, ui::kSpaceL);
  column->setSpacing(ui::kSpaceM);
  auto* heading = new QLabel(QStringLiteral("Dev Mode"));
  QFont font = heading->font();
  font.setPixelSize(ui::kTypeHeadline);
  heading->setFont(font);
  column->addWidget(heading);
  column->addWidget(new QLabel(QStringLiteral(
      "Are you sure to enable dev mode?\nIf you do something wrong, it may cause the device or driver to be unusable.")));
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* cancel = makeButton(QStringLiteral("Cancel"), ButtonVariant::text);
  cancel->setObjectName(QStringLiteral("cancel"));
  auto* consent = makeButton(QStringLiteral("I know what I am doing"), ButtonVariant::text);
  consent->setObjectName(QStringLiteral("consent"));
  row->addWidget(cancel);
  row->addWidget(consent);
  column->addLayout(row);
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(consent, &QPushButton::clicked, dialog, &QDialog::accept);
  // Only consent leads here: Cancel, Escape and closing the dialog all reject it and change
  // nothing. With the page as context, the connection ends if the page goes first.
  connect(dialog, &QDialog::accepted, this, [this] { setDevMode(true); });
  // Returns at once; the answer arrives later through accepted().
  dialog->open();
}

// The value is set first, because refresh() reads it to set the switch and to show or hide the
// developer controls.
void AppSettingsPage::setDevMode(bool on) {
  AppSettings::setDevMode(on);
  refresh();
}

void AppSettingsPage::clearAll() {
  // Removes every key the preferences hold, not just those this page writes. It has to come before
  // init(), or the reload would bring the old values back.
  AppSettings::asyncPrefs().clear();
  AppSettings::asyncPrefs().sync();
  AppSettings::vidPids = AppSettings::defaultVidPids();
  AppSettings::firmwareVerChannel = 0;
  AppSettings::colorSeed = AppSettings::kDefaultColorSeed;
  // Setting the seed does not recolour the program by itself; the theme has to be told, as in the
  // picker's handler.
  AppTheme::setThemeColor(Themes::colorFromStored(AppSettings::kDefaultColorSeed));
  AppSettings::init();
  // The reload reset the dark mode to follow the system: so does the theme.
  AppTheme::setThemeMode(AppSettings::darkMode);
  refresh();
}

