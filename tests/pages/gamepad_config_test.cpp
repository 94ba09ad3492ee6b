// The gamepad page against the emulated analog keyboard, whose gamepad
// record is classic with inputs 0 to 3 on keys 0 to 3: inputs dropped on
// drawn keys and right clicks written to the firmware model's map, the
// controller type and switches written one write at a time with the restart
// prompt, the restart that saves first, drops refused while the gamepad is
// off, a write the device refuses, a record waiting when the device switches
// profile, a save pressed right after an edit, the developer's raw view, the
// Xbox inputs drawn as icons, and screenshots wide and narrow, light and
// dark.
#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include "l10n/app_locale.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "pages/gamepad/binding_editor.hpp"
#include "pages/gamepad/gamepad_config.hpp"
#include "pages/gamepad/gamepad_config_model.hpp"
#include "pages/gamepad/gamepad_palette.hpp"
#include "pages/hand_checks.hpp"
#include "pages/layout_audit.hpp"
#include "pages/page_harness.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "support/emulated_firmware/emulated_firmware.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/keyboard/key_marks.hpp"
#include "widgets/keyboard/key_overlay.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/keyboard/keyboard_key.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using page_test::shortMessage;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::testing::Bytes;
namespace fw = zuvi::testing::fw_cmd;

constexpr std::size_t kTypeAt = 0;
constexpr std::size_t kOptionAt = 1;
constexpr std::size_t kMapAt = 20;
constexpr std::uint8_t kNone = 255;

// Where the factory record binds inputs: slot i to key i for i < 4.
Bytes factoryRecord() { return zuvi::testing::analog_keyboard().tables.at(fw::kGamepad).records.at(0); }

class GamepadPage : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AppSettings::devMode = false;
    show(new QWidget);
    window()->resize(1200, 800);
  }
  void TearDown() override {
    AppSettings::devMode = false;
    PageTest::TearDown();
  }

  // Opens the frame of `device` on the gamepad page and waits until it has
  // drawn the keys.
  GamepadConfig* openGamepadPage(const ZuviDevice& device) {
    frame = page_test::openFrame(device, ConfigPage::gamepadConfig);
    auto* page = page_test::loadedPage<GamepadConfig>(frame);
    if (!page) return nullptr;
    EXPECT_EQ(page->objectName(), "GamepadConfig");
    EXPECT_TRUE(processUntil([&] { return page->keyboard() != nullptr; }));
    settle();
    return page;
  }

  // Drops the input of `slot` (a row of the gamepad-input tables) on key
  // `key`, as the toolkit delivers a drop; whether the keyboard took it.
  static bool drop(GamepadConfig* page, std::size_t key, std::int64_t slot) {
    Keyboard* keyboard = page->keyboard();
    KeyLayoutMimeData data(KeyLayout::gamepadCfgKeys(true).at(slot));
    const QPointF at = keyboard->keyBox(page->keys().at(key)).center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(keyboard, &enter);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    dropped.ignore();
    QApplication::sendEvent(keyboard, &dropped);
    return dropped.isAccepted();
  }

  static void rightClick(GamepadConfig* page, std::size_t key) {
    Keyboard* keyboard = page->keyboard();
    QTest::mouseClick(keyboard, Qt::RightButton, {}, keyboard->keyBox(page->keys().at(key)).center().toPoint());
  }

  static void click(GamepadConfig* page, const char* name) {
    auto* button = find<QAbstractButton>(page, name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // Waits until the page has written `count` records in all and has none
  // left to write; the record the device holds then.
  Bytes afterWrites(GamepadConfig* page, std::size_t count) {
    EXPECT_TRUE(processUntil([&] { return writesOf(fw::kGamepad).size() == count && page->writesDone(); }))
        << writesOf(fw::kGamepad).size() << " writes";
    return working(0, fw::kGamepad);
  }

  static QString labelOf(GamepadConfig* page, std::size_t key) { return page->keys().at(key)->value()->label; }
  static std::optional<QString> tipOf(GamepadConfig* page, std::size_t key) {
    return page->keys().at(key)->value()->tooltip;
  }

  static QStringList labelsOf(const QList<KeyLayout>& rows) {
    QStringList labels;
    for (const KeyLayout& row : rows) labels.append(row.label);
    return labels;
  }
  // The rows of the palette shown, in order.
  static QList<KeyLayout> paletteRows(GamepadConfig* page) {
    QList<KeyLayout> rows;
    for (const QWidget* palette : page->findChildren<QWidget*>(QStringLiteral("gamepadPalette")))
      if (palette->isVisible())
        for (const KeyboardKey* key : palette->findChildren<KeyboardKey*>()) rows.append(*key->keyData()->value());
    return rows;
  }
  static bool showsIcon(const KeyLayout& key) {
    return std::any_of(key.overlays.begin(), key.overlays.end(), [](const auto& overlay) {
      const auto* icon = dynamic_cast<const KeyIconOverlay*>(overlay.get());
      return icon && icon->icon();
    });
  }
  // The inputs the palette shown offers, in order, by their names: the
  // label, or the tip of a row that shows its icon instead.
  static QStringList offeredInputs(GamepadConfig* page) {
    QStringList names;
    for (const KeyLayout& row : paletteRows(page))
      names.append(showsIcon(row) && row.label.isEmpty() ? row.tooltip.value_or(QString()) : row.label);
    return names;
  }
  // The names of the palette's rows that show an icon.
  static QStringList iconInputs(GamepadConfig* page) {
    QStringList names;
    for (const KeyLayout& row : paletteRows(page))
      if (showsIcon(row)) names.append(row.tooltip.value_or(QString()));
    return names;
  }

  ConfigurationFrame* frame = nullptr;
};

TEST_F(GamepadPage, ShowsTheRecordItsBoundKeysAndTheTypesInputs) {
  const ZuviDevice device = plug("keyboard").front();
  GamepadConfig* page = openGamepadPage(device);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->record().has_value());
  EXPECT_EQ(page->record()->into_vec(), factoryRecord());
  EXPECT_EQ(page->keys().size(), model(0).record_count(fw::kKeys));

  EXPECT_TRUE(find<QAbstractButton>(page, "gamepadTypeClassic")->isChecked());
  EXPECT_FALSE(find<QAbstractButton>(page, "gamepadTypeOff")->isChecked());
  EXPECT_FALSE(find<QAbstractButton>(page, "gamepadTypeXbox")->isChecked());
  for (const char* name : {"gamepadKeyboardKeys", "gamepadMappingOverride", "gamepadSnappyJoystick"})
    EXPECT_FALSE(find<QAbstractButton>(page, name)->isChecked()) << name;
  EXPECT_FALSE(find<QWidget>(page, "gamepadRebootPrompt")->isVisible());
  EXPECT_FALSE(find<QWidget>(page, "gamepadOffHint")->isVisible());
  EXPECT_FALSE(find<QWidget>(page, "gamepadRawToggle")->isVisible()) << "a developer's tool";

  const QStringList classic{QStringLiteral("X ←"), QStringLiteral("X →"), QStringLiteral("Y ↑"), QStringLiteral("Y ↓")};
  for (std::size_t key = 0; key < 4; ++key) {
    EXPECT_EQ(labelOf(page, key), classic[qsizetype(key)]);
    EXPECT_EQ(tipOf(page, key), classic[qsizetype(key)]);
  }
  EXPECT_EQ(labelOf(page, 4), QString());
  EXPECT_EQ(tipOf(page, 4), std::nullopt);

  // The palette offers the named inputs of the classic table.
  EXPECT_EQ(offeredInputs(page), labelsOf(KeyLayout::gamepadCfgPaletteKeys(true)));
  EXPECT_FALSE(unsaved(device));
}

TEST_F(GamepadPage, ADroppedInputIsWrittenAndTheKeyDrivesNoOtherInput) {
  const ZuviDevice device = plug("keyboard").front();
  GamepadConfig* page = openGamepadPage(device);
  ASSERT_NE(page, nullptr);

  // "A" (slot 14) on key 2, which drove slot 2.
  EXPECT_TRUE(drop(page, 2, 14));
  Bytes expected = factoryRecord();
  expected[kMapAt + 2] = kNone;
  expected[kMapAt + 14] = 2;
  EXPECT_EQ(afterWrites(page, 1), expected);
  EXPECT_EQ(labelOf(page, 2), QStringLiteral("A"));
  EXPECT_TRUE(unsaved(device)) << "the exit guard and Save see a binding";
  EXPECT_EQ(stored(0, fw::kGamepad), factoryRecord()) << "not saved by itself";

  // Slot 0 moves from key 0 to key 5.
  EXPECT_TRUE(drop(page, 5, 0));
  expected[kMapAt + 0] = 5;
  EXPECT_EQ(afterWrites(page, 2), expected);
  EXPECT_EQ(labelOf(page, 0), QString());
  EXPECT_EQ(labelOf(page, 5), QStringLiteral("X ←"));

  // A slot the classic type leaves empty is refused and nothing is written.
  EXPECT_TRUE(drop(page, 6, 33)) << "the key takes any gamepad input";
  EXPECT_EQ(shortMessage(page), AppL10n::of().gamepad_snackbar_unsupported_input());
  settle();
  EXPECT_EQ(writesOf(fw::kGamepad).size(), 2u);
  EXPECT_EQ(page->record()->into_vec(), expected);
}

TEST_F(GamepadPage, ARightClickUnbindsTheKeyAndOnAnUnboundKeyWritesNothing) {
  const ZuviDevice device = plug("keyboard").front();
  GamepadConfig* page = openGamepadPage(device);
  ASSERT_NE(page, nullptr);

  rightClick(page, 10);
  settle();
  EXPECT_TRUE(writesOf(fw::kGamepad).empty());
  EXPECT_FALSE(unsaved(device));

  rightClick(page, 1);
  Bytes expected = factoryRecord();
  expected[kMapAt + 1] = kNone;
  EXPECT_EQ(afterWrites(page, 1), expected);
  EXPECT_EQ(labelOf(page, 1), QString());
  EXPECT_EQ(tipOf(page, 1), std::nullopt);
  EXPECT_TRUE(unsaved(device));
}

TEST_F(GamepadPage, TypeAndSwitchesAreWrittenOneWriteAtATimeAndATypeAsksForARestart) {
  const ZuviDevice device = plug("keyboard").front();
  GamepadConfig* page = openGamepadPage(device);
  ASSERT_NE(page, nullptr);

  // The switch goes while the type's write is still out: it follows, with
  // both changes.
  click(page, "gamepadTypeXbox");
  click(page, "gamepadSnappyJoystick");
  afterWrites(page, 2);
  const auto writes = writesOf(fw::kGamepad);
  EXPECT_EQ(writes[0][kTypeAt], 2);
  EXPECT_EQ(writes[0][kOptionAt], 0);
  EXPECT_EQ(writes[1][kTypeAt], 2);
  EXPECT_EQ(writes[1][kOptionAt], 0b100);
  Bytes expected = factoryRecord();
  expected[kTypeAt] = 2;
  expected[kOptionAt] = 0b100;
  EXPECT_EQ(working(0, fw::kGamepad), expected) << "the map travels unchanged";
  EXPECT_TRUE(unsaved(device));
  EXPECT_TRUE(page->needsReboot());
  EXPECT_TRUE(find<QWidget>(page, "gamepadRebootPrompt")->isVisible());
  EXPECT_TRUE(find<QAbstractButton>(page, "gamepadTypeXbox")->isChecked());
  EXPECT_FALSE(find<QAbstractButton>(page, "gamepadTypeClassic")->isChecked());
  // The keys and the palette offer the Xbox inputs now.
  EXPECT_EQ(tipOf(page, 0), QStringLiteral("L ←"));
  EXPECT_EQ(tipOf(page, 3), QStringLiteral("L ↑"));
  EXPECT_EQ(offeredInputs(page), labelsOf(KeyLayout::gamepadCfgPaletteKeys(false)));

  click(page, "gamepadKeyboardKeys");
  click(page, "gamepadSnappyJoystick");
  expected[kOptionAt] = 0b001;
  EXPECT_EQ(afterWrites(page, 4), expected);

  // The chosen chip tapped again is the type as it stands: no write.
  click(page, "gamepadTypeXbox");
  settle();
  program_test::await(device.get_device_info());
  EXPECT_EQ(writesOf(fw::kGamepad).size(), 4u);
  EXPECT_TRUE(find<QAbstractButton>(page, "gamepadTypeXbox")->isChecked());
}

// On a device that needs no restart, the chosen chip tapped again writes
// nothing, asks for no restart and leaves the device saved.
TEST_F(GamepadPage, TheChosenChipTappedAgainIsNoEdit) {
  const ZuviDevice device = plug("keyboard").front();
  GamepadConfig* page = openGamepadPage(device);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(find<QAbstractButton>(page, "gamepadTypeClassic")->isChecked());
  click(page, "gamepadTypeClassic");
  settle();
  program_test::await(device.get_device_info());
  EXPECT_TRUE(writesOf(fw::kGamepad).empty());
  EXPECT_FALSE(unsaved(device));
  EXPECT_TRUE(find<QAbstractButton>(page, "gamepadTypeClassic")->isChecked());
  EXPECT_FALSE(page->needsReboot());
  EXPECT_FALSE(find<QWidget>(page, "gamepadRebootPrompt")->isVisible());
}

// The reboot prompt that XBOX brings stands beside the title and the chips
// in room those rows have anyway, narrow and wide, in English and Russian:
// the chips and the switches below stand as close together as the card's
// spacing puts them, the click moves nothing and the prompt shows whole.
TEST_F(GamepadPage, TheRebootPromptNeedsNoBandOfItsOwnAndMovesNothing) {
  for (const char* language : {"en", "ru"}) {
    AppLocale::setLocate(QLocale(QString::fromLatin1(language)));
    for (const int width : {700, 1200}) {
      SCOPED_TRACE(std::string(language) + ", " + std::to_string(width) + " px");
      window()->resize(width, 800);
      GamepadConfig* page = openGamepadPage(plug("keyboard").front());
      ASSERT_NE(page, nullptr);
      auto* xbox = find<QAbstractButton>(page, "gamepadTypeXbox");
      const QWidget* divider = find<QWidget>(page, "gamepadDivider");
      const int band = divider->mapTo(page, QPoint(0, 0)).y() - xbox->mapTo(page, QPoint(0, xbox->height())).y();
      EXPECT_LE(band, ui::kSpaceM) << "empty room under the chips";

      const QStringList moved = hand_checks::clickMovesNothing(page, xbox, xbox->rect().center(), [&] {
        return find<QWidget>(page, "gamepadRebootPrompt")->isVisible();
      });
      EXPECT_TRUE(moved.isEmpty()) << moved.join(QLatin1Char('\n')).toStdString();
      EXPECT_TRUE(find<QWidget>(page, "gamepadReboot")->isVisible());
      for (const layout_audit::Finding& finding : layout_audit::audit(find<QWidget>(page, "gamepadControllerCard")))
        ADD_FAILURE() << layout_audit::describe(finding).toStdString();
      // The device leaves, and its frame with it.
      unplugAll();
      ASSERT_TRUE(processUntil([&] { return ConfigurationFrame::current() == nullptr; }));
    }
  }
  AppLocale::setLocate(std::nullopt);
}

// The Xbox type shows each input of its icon table as the icon, with the
// name as tip, in the palette and on the keys the inputs are dropped on;
// its other inputs and every input of the classic type show their names.
TEST_F(GamepadPage, TheXboxTypeShowsItsInputsAsIconsInThePaletteAndOnTheKeys) {
  const ZuviDevice device = plug("keyboard").front();
  GamepadConfig* page = openGamepadPage(device);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(iconInputs(page), QStringList()) << "the classic palette";
  click(page, "gamepadTypeXbox");
  afterWrites(page, 1);

  QStringList tableIcons;
  for (const KeyLayout& row : KeyLayout::gamepadCfgPaletteKeys(false))
    if (KeyLayout::xboxIconAssetForLabel(row.label)) tableIcons.append(row.label);
  EXPECT_EQ(tableIcons.size(), 24);
  EXPECT_EQ(iconInputs(page), tableIcons);
  for (const KeyLayout& row : paletteRows(page))
    EXPECT_EQ(row.label.isEmpty(), showsIcon(row)) << row.tooltip.value_or(row.label).toStdString();

  // "A" (slot 29) on key 5 and slot 27, which has no icon, on key 6; keys
  // 0 to 3 hold slots 0 to 3 (the left stick) from the start.
  EXPECT_TRUE(drop(page, 5, 29));
  afterWrites(page, 2);
  EXPECT_TRUE(drop(page, 6, 27));
  const Bytes record = afterWrites(page, 3);
  EXPECT_EQ(record[kMapAt + 29], 5);
  EXPECT_EQ(record[kMapAt + 27], 6);
  struct Shown {
    std::size_t key;
    QString name;
    bool icon;
  };
  const Shown xbox[] = {{0, "L ←", true}, {3, "L ↑", true}, {5, "A", true}, {6, "\U0001F349", false}};
  for (const Shown& shown : xbox) {
    const KeyLayout& key = *page->keys().at(shown.key)->value();
    EXPECT_EQ(showsIcon(key), shown.icon) << shown.key;
    EXPECT_EQ(key.label, shown.icon ? QString() : shown.name) << shown.key;
    EXPECT_EQ(key.tooltip, shown.name) << shown.key;
  }

  click(page, "gamepadTypeClassic");
  afterWrites(page, 4);
  EXPECT_EQ(iconInputs(page), QStringList());
  const Shown classic[] = {{0, "X ←", false}, {5, "D ↑", false}, {6, "B11", false}};
  for (const Shown& shown : classic) {
    const KeyLayout& key = *page->keys().at(shown.key)->value();
    EXPECT_FALSE(showsIcon(key)) << shown.key;
    EXPECT_EQ(key.label, shown.name) << shown.key;
  }
}

TEST_F(GamepadPage, AnUnknownTypeShowsAsClassicAndIsWrittenAsClassic) {
  zuvi::testing::DeviceProfile profile = zuvi::testing::analog_keyboard();
  profile.tables[fw::kGamepad].records[0][kTypeAt] = 5;
  GamepadConfig* page = openGamepadPage(plugProfile(profile));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(find<QAbstractButton>(page, "gamepadTypeClassic")->isChecked());
  click(page, "gamepadMappingOverride");
  const Bytes held = afterWrites(page, 1);
  EXPECT_EQ(held[kTypeAt], 1);
  EXPECT_EQ(held[kOptionAt], 0b010);
  EXPECT_FALSE(page->needsReboot()) << "only a chosen type asks for a restart";
}

TEST_F(GamepadPage, RestartSavesFirstThenRestartsTheDevice) {
  const ZuviDevice device = plug("keyboard").front();
  GamepadConfig* page = openGamepadPage(device);
  ASSERT_NE(page, nullptr);
  click(page, "gamepadTypeXbox");
  const Bytes written = afterWrites(page, 1);
  ASSERT_TRUE(page->needsReboot());
  const int restartsBefore = model(0).restarts();

  // A restarting device does not answer the restart.
  const auto silent = silentDevice();
  click(page, "gamepadReboot");
  ASSERT_TRUE(processUntil([&] { return !page->needsReboot(); }));
  EXPECT_EQ(model(0).restarts(), restartsBefore + 1);
  EXPECT_EQ(stored(0, fw::kGamepad), written);
  EXPECT_EQ(working(0, fw::kGamepad), written) << "the device came back with what it saved";
  EXPECT_FALSE(unsaved(device));
  EXPECT_FALSE(find<QWidget>(page, "gamepadRebootPrompt")->isVisible());
  // The save went out before the restart.
  std::vector<std::uint8_t> order;
  for (const auto& request : firmware(0).received())
    if (request.cmd == fw::kSave || request.cmd == fw::kSystem) order.push_back(request.cmd);
  EXPECT_EQ(order, (std::vector<std::uint8_t>{fw::kSave, fw::kSystem}));
}

// A restart takes seconds: where its button was, the prompt shows that it
// runs until the device is back or the restart failed.
TEST_F(GamepadPage, ARestartShowsThatItRunsUntilItEnds) {
  const ZuviDevice device = plug("keyboard").front();
  GamepadConfig* page = openGamepadPage(device);
  ASSERT_NE(page, nullptr);
  auto* button = find<QWidget>(page, "gamepadReboot");
  auto* progress = find<QWidget>(page, "gamepadRebooting");
  ASSERT_NE(progress, nullptr);
  const int restartsBefore = model(0).restarts();

  click(page, "gamepadTypeXbox");
  afterWrites(page, 1);
  EXPECT_FALSE(progress->isVisible());
  {
    // A restarting device does not answer the restart.
    const auto silent = silentDevice();
    click(page, "gamepadReboot");
    EXPECT_TRUE(progress->isVisible());
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(find<QLabel>(page, "gamepadRebootingText")->text(), QStringLiteral("Rebooting device..."));
    ASSERT_TRUE(processUntil([&] { return !page->needsReboot(); }));
  }
  EXPECT_EQ(model(0).restarts(), restartsBefore + 1);
  EXPECT_FALSE(progress->isVisible());

  // The device refuses the save: nothing restarts and the button is back.
  click(page, "gamepadTypeClassic");
  afterWrites(page, 2);
  firmware(0).on(fw::kSave, [](const zuvi::testing::FirmwareRequest&) {
    return zuvi::testing::FirmwareReply{zuvi::testing::status::kReadOnly, {}};
  });
  click(page, "gamepadReboot");
  EXPECT_TRUE(progress->isVisible());
  EXPECT_FALSE(button->isVisible());
  ASSERT_TRUE(processUntil([&] { return !shortMessage(page).isEmpty(); }));
  EXPECT_TRUE(shortMessage(page).startsWith(QStringLiteral("Failed to reboot: "))) << shortMessage(page).toStdString();
  EXPECT_FALSE(progress->isVisible());
  EXPECT_TRUE(button->isVisible());
  EXPECT_TRUE(page->needsReboot());
  EXPECT_EQ(model(0).restarts(), restartsBefore + 1);
}

TEST_F(GamepadPage, WhileTheGamepadIsOffDropsAreRefusedWithAMessage) {
  const ZuviDevice device = plug("keyboard").front();
  GamepadConfig* page = openGamepadPage(device);
  ASSERT_NE(page, nullptr);
  click(page, "gamepadTypeOff");
  Bytes expected = afterWrites(page, 1);
  EXPECT_EQ(expected[kTypeAt], 0);
  EXPECT_TRUE(find<QWidget>(page, "gamepadOffHint")->isVisible());
  EXPECT_TRUE(find<QWidget>(page, "gamepadBindingEditor")->isVisible()) << "shown, but it takes nothing";

  EXPECT_TRUE(drop(page, 8, 14));
  EXPECT_EQ(shortMessage(page), QStringLiteral("Gamepad is OFF. Please enable a controller type first."));
  settle();
  EXPECT_EQ(writesOf(fw::kGamepad).size(), 1u);
  EXPECT_EQ(working(0, fw::kGamepad), expected);
  EXPECT_EQ(labelOf(page, 8), QString());
}

TEST_F(GamepadPage, AWriteTheDeviceRefusesIsReportedAndTheRecordReadAgain) {
  zuvi::testing::DeviceProfile profile = zuvi::testing::analog_keyboard();
  profile.tables[fw::kGamepad].writable = false;
  GamepadConfig* page = openGamepadPage(plugProfile(profile));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(drop(page, 9, 14));
  EXPECT_EQ(page->record()->map(14), std::uint8_t(9)) << "shown at once";
  ASSERT_TRUE(processUntil([&] { return !shortMessage(page).isEmpty(); }));
  EXPECT_EQ(shortMessage(page), QStringLiteral("Failed to save gamepad binding: Failed to communicate with device"));
  ASSERT_TRUE(processUntil([&] {
    return page->state() == DevicePage::State::content && page->record() &&
           page->record()->into_vec() == factoryRecord();
  }));
  settle();
  EXPECT_EQ(labelOf(page, 9), QString());
}

// The device switches profile by itself (its profile key) while the type's
// write is out and a switch's waits: the record waiting was edited on the
// profile left, so the new profile keeps its own record, and the user is
// told once.
TEST_F(GamepadPage, ARecordWaitingWhenTheDeviceSwitchesProfileStaysOutOfTheNewProfile) {
  timing.reply_limit = std::chrono::seconds(30);
  zuvi::testing::DeviceProfile profile = zuvi::testing::analog_keyboard();
  profile.keep_per_profile(fw::kGamepad);
  const ZuviDevice device = plugProfile(profile);
  GamepadConfig* page = openGamepadPage(device);
  ASSERT_NE(page, nullptr);
  int dropped = 0;
  page_test::ShortMessageWatch messages([&](const QString& text) { dropped += text == AppL10n::of().key_edits_dropped(); });

  firmware(0).hold_replies();
  click(page, "gamepadTypeXbox");
  ASSERT_TRUE(processUntil([&] { return writesOf(fw::kGamepad).size() == 1; }));
  click(page, "gamepadSnappyJoystick");
  model(0).switch_profile(1);
  ASSERT_TRUE(processUntil([&] { return frame->configuration().profile.value() == 1; }));
  firmware(0).release_replies();

  ASSERT_TRUE(processUntil([&] {
    return page->writesDone() && page->state() == DevicePage::State::content && dropped > 0 &&
           page->record()->into_vec() == factoryRecord();
  }));
  settle();
  EXPECT_EQ(dropped, 1);
  EXPECT_EQ(writesOf(fw::kGamepad).size(), 1u) << "only the write in flight when the profile changed";
  EXPECT_EQ(working(0, fw::kGamepad), factoryRecord()) << "the new profile keeps its own record";
  EXPECT_TRUE(find<QAbstractButton>(page, "gamepadTypeClassic")->isChecked());
  model(0).switch_profile(0);
  Bytes xbox = factoryRecord();
  xbox[kTypeAt] = 2;
  EXPECT_EQ(working(0, fw::kGamepad), xbox) << "sent before the change";
}

// Save pressed while the type's write is out and a switch's waits stores
// both.
TEST_F(GamepadPage, ASavePressedRightAfterAnEditStoresTheEdit) {
  timing.reply_limit = std::chrono::seconds(30);
  const ZuviDevice device = plug("keyboard").front();
  GamepadConfig* page = openGamepadPage(device);
  ASSERT_NE(page, nullptr);

  firmware(0).hold_replies();
  click(page, "gamepadTypeXbox");
  ASSERT_TRUE(processUntil([&] { return writesOf(fw::kGamepad).size() == 1; }));
  click(page, "gamepadSnappyJoystick");
  QTest::mouseClick(frame->sideMenu()->saveButton(), Qt::LeftButton);
  firmware(0).release_replies();

  ASSERT_TRUE(processUntil([&] { return page->writesDone() && !unsaved(device); }));
  Bytes expected = factoryRecord();
  expected[kTypeAt] = 2;
  expected[kOptionAt] = 0b100;
  EXPECT_EQ(working(0, fw::kGamepad), expected);
  EXPECT_EQ(stored(0, fw::kGamepad), expected);
}

TEST_F(GamepadPage, ADeviceWithoutKeysHasNoBindingEditorButItsControllerType) {
  zuvi::testing::DeviceProfile profile = zuvi::testing::analog_keyboard();
  profile.tables[fw::kKeys].records.clear();
  profile.other_profiles.clear();
  frame = page_test::openFrame(plugProfile(profile), ConfigPage::gamepadConfig);
  auto* page = page_test::loadedPage<GamepadConfig>(frame);
  ASSERT_NE(page, nullptr);
  settle();
  ASSERT_EQ(page->state(), DevicePage::State::content);
  EXPECT_EQ(page->keyboard(), nullptr);
  auto* error = find<QLabel>(page, "gamepadEditorError");
  EXPECT_TRUE(error->isVisible());
  EXPECT_EQ(error->text(), QStringLiteral("No keys found on device."));
  click(page, "gamepadTypeXbox");
  EXPECT_EQ(afterWrites(page, 1)[kTypeAt], 2);
}

TEST_F(GamepadPage, TheDevelopersRawViewShowsTheRecord) {
  AppSettings::devMode = true;
  GamepadConfig* page = openGamepadPage(plug("keyboard").front());
  ASSERT_NE(page, nullptr);
  auto* toggle = find<QAbstractButton>(page, "gamepadRawToggle");
  auto* raw = find<QLabel>(page, "gamepadRaw");
  ASSERT_TRUE(toggle->isVisible());
  EXPECT_EQ(toggle->text(), QStringLiteral("Show raw"));
  EXPECT_FALSE(raw->isVisible());
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_TRUE(raw->isVisible());
  EXPECT_EQ(toggle->text(), QStringLiteral("Hide raw"));
  EXPECT_EQ(raw->text(), gamepad_config::rawText(*page->record()));
  EXPECT_TRUE(raw->text().startsWith(QStringLiteral("type=1 option=0 res=0\nbytes(56)=01 00 00 00 00 ff")));

  // It follows the record.
  rightClick(page, 0);
  EXPECT_TRUE(raw->text().contains(QStringLiteral("maps(36)=ff 01 02 03 ff")));
  settle();
  shoot(window(), QStringLiteral("gamepad_config_keyboard_raw"));
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_FALSE(raw->isVisible());
}

TEST_F(GamepadPage, AnInputDraggedFromThePaletteCarriesItsTableRow) {
  GamepadConfig* page = openGamepadPage(plug("keyboard").front());
  ASSERT_NE(page, nullptr);
  auto* key = find<KeyboardKey>(page, "gamepadInput14");
  ASSERT_NE(key, nullptr);
  // Offscreen no drop target takes the drag: it ends at once.
  const QPoint grabbedAt(10, 12);
  QTest::mousePress(key, Qt::LeftButton, {}, grabbedAt);
  const QPointF movedTo(grabbedAt + QPoint(20, 0));
  QMouseEvent move(QEvent::MouseMove, movedTo, key->mapToGlobal(movedTo), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(key, &move);
  auto* drag = key->findChild<QDrag*>();
  ASSERT_NE(drag, nullptr);
  const KeyLayout* carried = KeyLayoutMimeData::rowOf(drag->mimeData());
  ASSERT_NE(carried, nullptr);
  EXPECT_EQ(*carried, KeyLayout::gamepadCfgKeys(true)[14]);
  QTest::mouseRelease(key, Qt::LeftButton, {}, grabbedAt + QPoint(20, 0));
}

TEST_F(GamepadPage, Screenshots) {
  GamepadConfig* page = openGamepadPage(plug("keyboard").front());
  ASSERT_NE(page, nullptr);
  for (const char* type : {"classic", "xbox"}) {
    if (QString::fromLatin1(type) == QStringLiteral("xbox")) {
      click(page, "gamepadTypeXbox");
      afterWrites(page, 1);
      ASSERT_TRUE(drop(page, 20, 29));
      afterWrites(page, 2);
    }
    for (const auto& [width, layout] : {std::pair{1920, "wide"}, std::pair{900, "narrow"}}) {
      window()->resize(width, 800);
      settle();
      shoot(window(), QStringLiteral("gamepad_config_keyboard_%1_%2").arg(type, layout));
    }
    window()->resize(1200, 800);
  }
}

// The palette stands beside the keys only where they keep their natural
// size there; else below them, the keys taking the whole width.
TEST_F(GamepadPage, WithoutRoomBesideTheKeysThePaletteStandsBelowThem) {
  GamepadConfig* page = openGamepadPage(plug("keyboard").front());
  ASSERT_NE(page, nullptr);
  auto* editor = find<BindingEditor>(page, "gamepadBindingEditor");
  for (const int width : {700, 1200}) {
    window()->resize(width, 800);
    settle();
    EXPECT_FALSE(editor->sideBySide()) << width;
    EXPECT_EQ(editor->palette()->width(), editor->width()) << width;
    EXPECT_GT(editor->palette()->y(), editor->keyboard()->geometry().bottom()) << width;
    EXPECT_EQ(editor->keyboard()->width(), editor->width()) << width;
  }
  shoot(window(), QStringLiteral("gamepad_config_keyboard_column"));
  window()->resize(1920, 800);
  settle();
  EXPECT_TRUE(editor->sideBySide());
  EXPECT_EQ(editor->palette()->width(), BindingEditor::kPaletteWidth);
  EXPECT_GE(editor->keyboard()->width(), editor->keyboard()->sizeHint().width());
}

}  // namespace
