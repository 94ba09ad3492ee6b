// The layout audit of what a selection or a button opens: the advanced-key
// editors (and the step that asks for their keys), the light page's options
// of several keys, the analog key options, the gamepad's binding editors,
// the touch editor, the screen element editor, and the dialogs (lock,
// unlock, pairing, the backup's and the restore's selections, the colour
// picker, the key choosers). Each part is opened once on its page, as the
// user does, and looked at in all five languages at 700 and 1920 px wide: a
// part of the page follows the language picked while it shows; a dialog
// keeps the language it was opened in and is opened anew in each. Every
// finding fails the test, with the views it shows in, and so does a window
// that the part holds wider than 700 px. The Russian and Vietnamese views
// are saved as layout_audit_parts/<product>_<page>-<part>_<width>_<language>.png
// in the screenshot folder.
#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "l10n/app_locale.hpp"
#include "logic/pages/config_page.hpp"
#include "pages/advanced_key/advanced_key_page.hpp"
#include "pages/backup_restore/backup_device.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/hand_checks_support.hpp"
#include "pages/layout_audit.hpp"
#include "pages/lcd_screen/asset_layers.hpp"
#include "pages/lcd_screen/screen_config.hpp"
#include "pages/lcd_screen/screen_options.hpp"
#include "pages/page_harness.hpp"
#include "pages/welcome/device_card.hpp"
#include "pages/welcome/device_list_widget.hpp"
#include "pages/welcome/welcome_page.hpp"
#include "widgets/common/chooser_field.hpp"
#include "widgets/keyboard/keyboard.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;

const char* const kLanguages[] = {"en", "ru", "es", "vi", "zh"};
const int kWidths[] = {layout_audit::kNarrowestWidth, 1920};
constexpr int kHeight = 800;

// Where the parts open: a page of a product's frame, or the start screen.
struct Where {
  std::string product;
  std::optional<ConfigPage> page;
};

void PrintTo(const Where& where, std::ostream* out) {
  *out << where.product << " " << (where.page ? pageClassName(*where.page).toStdString() : "start screen");
}

std::string nameOf(const Where& where) {
  return where.product + "_" + (where.page ? pageClassName(*where.page).toStdString() : "StartScreen");
}

// ---- What the user's hand does to open a part ----

// Taps `key` on `keyboard` as the mouse does, with the areas that hold the
// keyboard scrolled to show it; with Ctrl held where `more` (a key added to
// those chosen).
void tap(Keyboard* keyboard, const KeyHolder& key, bool more = false) {
  const QPoint centre = hand_checks::bringKeyIntoView(keyboard, key);
  // The keyboards follow Ctrl through its key events.
  if (more) QTest::keyPress(keyboard, Qt::Key_Control);
  QTest::mouseClick(keyboard, Qt::LeftButton, more ? Qt::ControlModifier : Qt::KeyboardModifiers(), centre);
  if (more) QTest::keyRelease(keyboard, Qt::Key_Control);
  settle();
  // Two taps within the double-tap time would count as one.
  QTest::qWait(320);
}

// Clicks the button named `name` under `root` as the mouse does, with the
// areas that hold it scrolled to show it; false where there is none.
bool clickNamed(const QWidget* root, const QString& name) {
  auto* button = root ? find<QAbstractButton>(root, name) : nullptr;
  if (!button || !button->isEnabled()) return false;
  hand_checks::bringIntoView(button);
  QTest::mouseClick(button, Qt::LeftButton);
  settle();
  return true;
}

QDialog* awaitDialog(const QString& name) {
  processUntil([&] { return page_test::openDialog(name) != nullptr; });
  settle();
  return page_test::openDialog(name);
}

void rejectDialog(const QString& name) {
  if (QDialog* dialog = page_test::openDialog(name)) dialog->reject();
  settle();
}

// ---- The parts ----

class OpenedPartsAudit;

// A part a selection or a button opens. `open` does what the user does and
// tells whether the part came; `shown` finds it as it shows now (a page
// builds a part anew in another language); `close` takes it away before the
// next part opens. A dialog keeps the language it was opened in: it is
// opened anew in each.
struct Part {
  std::string name;
  bool dialog;
  std::function<bool(OpenedPartsAudit&)> open;
  std::function<QWidget*(OpenedPartsAudit&)> shown;
  std::function<void(OpenedPartsAudit&)> close;
};

class OpenedPartsAudit : public page_test::PageTest, public ::testing::WithParamInterface<Where> {
 public:
  QWidget* page() const { return frame ? frame->pageElement() : start; }
  AdvancedKeyPage* advancedKeys() const { return dynamic_cast<AdvancedKeyPage*>(page()); }

  // Keys of the advanced-key page's layer that can carry an advanced key
  // and carry none.
  std::vector<KeyHolder> freeKeys() const {
    std::vector<KeyHolder> free;
    AdvancedKeyPage* keys = advancedKeys();
    for (const KeyHolder& key : keys->keyLayouts())
      if (key->value()->selectable &&
          !advanced_key::bindingOf(keys->bindings(), int(key->value()->value), keys->pageLayer()))
        free.push_back(key);
    return free;
  }

  // The next file dialog picks a backup of the whole device.
  void offerTheBackupFile() { dialogs.answerFile(backupFile()); }

  // A backup of the whole device in a file, made through the page; its path.
  QString backupFile() {
    const QString path = files.filePath(QStringLiteral("all.zuvibak"));
    if (QFile::exists(path)) return path;
    dialogs.answerNext([](QDialog* selection) {
      QTest::mouseClick(find<QAbstractButton>(selection, QStringLiteral("selectAll")), Qt::LeftButton);
      QTest::mouseClick(find<QAbstractButton>(selection, QStringLiteral("confirm")), Qt::LeftButton);
    });
    dialogs.answerFile(path);
    clickNamed(page(), QStringLiteral("backupTile"));
    processUntil([&] { return dialogs.allAnswered() && QFile::exists(path); }, 20000);
    processUntil([&] { return find<QAbstractButton>(page(), QStringLiteral("backupTile"))->isEnabled(); });
    return path;
  }

  ConfigurationFrame* frame = nullptr;
  WelcomePage* start = nullptr;
  page_test::ZuviDevice device;
  QTemporaryDir files;
};

// The advanced-key page's kinds: the menu button and how many keys each takes.
struct Kind {
  const char* name;
  const char* button;
  std::size_t keys;
};
const Kind kKinds[] = {{"dks", "kind_dks", 1}, {"modTap", "kind_modTap", 1}, {"toggleKey", "kind_toggleKey", 1},
                       {"socd", "kind_socd", 2}};

std::vector<Part> advancedKeyParts() {
  std::vector<Part> parts;
  for (const Kind& kind : kKinds) {
    const auto chooseKind = [kind](OpenedPartsAudit& t) {
      AdvancedKeyPage* page = t.advancedKeys();
      return page && t.freeKeys().size() >= kind.keys && clickNamed(page->leftPanel(), QString::fromLatin1(kind.button));
    };
    const auto bothPanels = [](OpenedPartsAudit& t) -> QWidget* {
      AdvancedKeyPage* page = t.advancedKeys();
      return page && page->leftPanel() ? page->leftPanel()->parentWidget() : nullptr;
    };
    // The step: the menu with the kind chosen, and what it asks for.
    parts.push_back({std::string(kind.name) + "Step", false, chooseKind, bothPanels, [](OpenedPartsAudit& t) {
                       clickNamed(t.advancedKeys()->rightPanel(), QStringLiteral("stepCancel"));
                     }});
    // The editor of an advanced key made on free keys.
    parts.push_back({kind.name, false,
                     [kind, chooseKind](OpenedPartsAudit& t) {
                       if (!chooseKind(t)) return false;
                       AdvancedKeyPage* page = t.advancedKeys();
                       const std::vector<KeyHolder> keys = t.freeKeys();
                       for (std::size_t k = 0; k < kind.keys; ++k) tap(page->keyboard(), keys[k]);
                       return processUntil([&] {
                         return find<QAbstractButton>(page->leftPanel(), QStringLiteral("editorDone")) && !page->writing();
                       });
                     },
                     [](OpenedPartsAudit& t) -> QWidget* {
                       AdvancedKeyPage* page = t.advancedKeys();
                       return page ? page->leftPanel() : nullptr;
                     },
                     [](OpenedPartsAudit& t) {
                       AdvancedKeyPage* page = t.advancedKeys();
                       clickNamed(page->leftPanel(), QStringLiteral("editorDelete"));
                       processUntil([page] { return !page->writing(); });
                     }});
  }
  return parts;
}

// Whether the product offers anything to back up (a receiver does not).
bool backsUpAnything(const std::string& product) {
  const auto profile = zuvi::testing::profile_named(product);
  const auto& apis = profile->api_list;
  return std::any_of(apis.begin(), apis.end(), [](std::uint8_t api) {
    const auto& serializable = backup_groups::serializableApis();
    return std::find(serializable.begin(), serializable.end(), api) != serializable.end() &&
           backup_groups::tagOfApi(api).has_value();
  });
}

std::vector<Part> partsOf(const Where& where) {
  const auto named = [](const char* name) {
    return [name](OpenedPartsAudit& t) -> QWidget* { return find(t.page(), QString::fromLatin1(name)); };
  };
  const auto dialogNamed = [](const char* name) {
    return [name](OpenedPartsAudit&) -> QWidget* { return page_test::openDialog(QString::fromLatin1(name)); };
  };
  const auto rejected = [](const char* name) {
    return [name](OpenedPartsAudit&) { rejectDialog(QString::fromLatin1(name)); };
  };
  const auto nothing = [](OpenedPartsAudit&) {};
  // A second key added to the one chosen.
  const auto secondKeyAdded = [](OpenedPartsAudit& t) {
    Keyboard* keyboard = hand_checks::mainKeyboard(t.page());
    if (!keyboard || keyboard->keys().size() < 2) return false;
    if (keyboard->selected()->empty()) tap(keyboard, keyboard->keys().at(0));
    tap(keyboard, keyboard->keys().at(1), /*more=*/true);
    return keyboard->selected()->size() == 2;
  };

  if (!where.page)
    return {{"unlock", true,
             [](OpenedPartsAudit& t) {
               // The card is built anew in another language, and once it has
               // the device's and the server's answers.
               const auto card = [&t] { return t.start->deviceList()->card(t.device.uuid); };
               const bool loaded = processUntil([&] {
                 return card() && !card()->isLoading() && card()->connectionInfo() &&
                        card()->connectionInfo()->remoteLoaded;
               });
               settle();
               return loaded && clickNamed(card(), QStringLiteral("unlockButton")) &&
                      awaitDialog(QStringLiteral("deviceUnlockDialog"));
             },
             dialogNamed("deviceUnlockDialog"), rejected("deviceUnlockDialog")}};
  switch (*where.page) {
    case ConfigPage::advancedKey:
      return advancedKeyParts();
    case ConfigPage::lightConfig: {
      // Two LEDs in a light mode and a colour mode, chosen as the user does:
      // the mode shows its rows, the colour mode its colour or its table.
      const auto twoLeds = [secondKeyAdded](int mode, int colorMode) {
        return [=](OpenedPartsAudit& t) {
          // The LEDs' own options show while the device's effect is off.
          if (auto* effect = find<QAbstractButton>(t.page(), QStringLiteral("globalEffectSwitch"));
              effect && effect->isChecked())
            clickNamed(t.page(), QStringLiteral("globalEffectSwitch"));
          Keyboard* keyboard = hand_checks::mainKeyboard(t.page());
          if ((!keyboard || keyboard->selected()->size() < 2) && !secondKeyAdded(t)) return false;
          page_test::choose(t.page(), "lightMode", mode);
          settle();
          page_test::choose(t.page(), "colorMode", colorMode);
          settle();
          return find(t.page(), QStringLiteral("lightOptions")) != nullptr;
        };
      };
      return {{"twoKeysBreathing", false, twoLeds(2, 0), named("lightPanel"), nothing},
              {"colourPicker", true,
               [](OpenedPartsAudit& t) {
                 return clickNamed(find(t.page(), QStringLiteral("ledColor")), QStringLiteral("colorSwatch")) &&
                        awaitDialog(QStringLiteral("colorPickerDialog"));
               },
               dialogNamed("colorPickerDialog"), rejected("colorPickerDialog")},
              {"twoKeysIndicator", false, twoLeds(1, 1), named("lightPanel"), nothing}};
    }
    case ConfigPage::analogkeyConfig:
      return {{"twoKeys", false, secondKeyAdded, named("analogSettings"), nothing},
              {"fullStroke", false,
               [](OpenedPartsAudit& t) { return clickNamed(t.page(), QStringLiteral("fullStrokeSwitch")); },
               named("analogSettings"), nothing}};
    case ConfigPage::gamepadConfig:
      return {{"classic", false,
               [](OpenedPartsAudit& t) { return clickNamed(t.page(), QStringLiteral("gamepadTypeClassic")); },
               named("gamepadBindingEditor"), nothing},
              {"xbox", false,
               [](OpenedPartsAudit& t) { return clickNamed(t.page(), QStringLiteral("gamepadTypeXbox")); },
               named("gamepadBindingEditor"), nothing}};
    case ConfigPage::touchSensitivety:
      return {{"key", false,
               [](OpenedPartsAudit& t) {
                 Keyboard* keyboard = hand_checks::mainKeyboard(t.page());
                 if (!keyboard) return false;
                 tap(keyboard, keyboard->keys().at(0));
                 return find(t.page(), QStringLiteral("touchControls")) != nullptr;
               },
               named("touchControls"), nothing}};
    case ConfigPage::screenConfig:
      return {{"element", false,
               [](OpenedPartsAudit& t) {
                 ElementRow* row = static_cast<ScreenConfig*>(t.page())->options()->list(lcd_screen::ScreenLayer::main)->row(1);
                 QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() - 8));
                 settle();
                 return find(t.page(), QStringLiteral("lcdDataConfiguration")) != nullptr;
               },
               named("lcdDataConfiguration"), nothing},
              {"keyChooser", true,
               [](OpenedPartsAudit& t) {
                 auto* editor = find(t.page(), QStringLiteral("lcdDataConfiguration"));
                 // An event on a key brings the field that chooses the key.
                 if (editor && find(editor, QStringLiteral("eventType"))) {
                   page_test::choose(editor, "eventType", 1);
                   settle();
                   editor = find(t.page(), QStringLiteral("lcdDataConfiguration"));
                 }
                 ChooserField* chooser = nullptr;
                 for (QWidget* w : editor ? editor->findChildren<QWidget*>() : QList<QWidget*>())
                   if (auto* field = dynamic_cast<ChooserField*>(w); field && field->isVisible()) chooser = field;
                 if (!chooser) return false;
                 QTest::mouseClick(chooser->lineEdit(), Qt::LeftButton);
                 return awaitDialog(QStringLiteral("deviceKeyDialog")) != nullptr;
               },
               dialogNamed("deviceKeyDialog"), rejected("deviceKeyDialog")}};
    case ConfigPage::keyConfig:
      return {{"keyChooser", true,
               [](OpenedPartsAudit& t) {
                 Keyboard* keyboard = hand_checks::mainKeyboard(t.page());
                 if (!keyboard) return false;
                 if (keyboard->selected()->empty()) tap(keyboard, keyboard->keys().at(0));
                 // Keyboard keys, the mode whose field opens the chooser.
                 if (!find(t.page(), QStringLiteral("keyboardKeysField"))) {
                   page_test::choose(t.page(), "keyModeDropdown", 0);
                   processUntil([&] { return find(t.page(), QStringLiteral("keyboardKeysField")) != nullptr; });
                   settle();
                 }
                 auto* field = find<QLineEdit>(t.page(), QStringLiteral("keyboardKeysField"));
                 if (!field) return false;
                 QTest::mouseClick(field, Qt::LeftButton);
                 return awaitDialog(QStringLiteral("keyboardKeysDialog")) != nullptr;
               },
               dialogNamed("keyboardKeysDialog"), rejected("keyboardKeysDialog")}};
    case ConfigPage::deviceOption:
      return {{"lock", true,
               [](OpenedPartsAudit& t) {
                 return clickNamed(t.page(), QStringLiteral("deviceLock")) && awaitDialog(QStringLiteral("deviceLockDialog"));
               },
               dialogNamed("deviceLockDialog"), rejected("deviceLockDialog")}};
    case ConfigPage::rfSetting:
      return {{"pairing", true,
               [](OpenedPartsAudit& t) {
                 return clickNamed(t.page(), QStringLiteral("pairDevice")) && awaitDialog(QStringLiteral("pairDeviceDialog"));
               },
               dialogNamed("pairDeviceDialog"), rejected("pairDeviceDialog")}};
    case ConfigPage::backup:
      if (!backsUpAnything(where.product)) return {};
      return {{"backupSelection", true,
               [](OpenedPartsAudit& t) {
                 return clickNamed(t.page(), QStringLiteral("backupTile")) && awaitDialog(QStringLiteral("popupSelection"));
               },
               dialogNamed("popupSelection"), rejected("popupSelection")},
              {"restoreSelection", true,
               [](OpenedPartsAudit& t) {
                 t.offerTheBackupFile();
                 return clickNamed(t.page(), QStringLiteral("restoreTile")) && awaitDialog(QStringLiteral("popupSelection"));
               },
               dialogNamed("popupSelection"), rejected("popupSelection")}};
    default:
      return {};
  }
}

// Every page of each product's side menu that opens parts, and the start
// screen with a locked device.
std::vector<Where> placesWithParts() {
  std::vector<Where> places;
  for (const std::string product : {"keypad", "keyboard", "lcd", "receiver"}) {
    const auto profile = zuvi::testing::profile_named(product);
    for (const MenuSection& section : sideMenuSections(profile->api_list, /*devMode=*/false))
      for (ConfigPage page : section.pages)
        if (!partsOf({product, page}).empty()) places.push_back({product, page});
  }
  places.push_back({"locked", std::nullopt});
  return places;
}

TEST_P(OpenedPartsAudit, ShowEveryTextWhole) {
  const Where& where = GetParam();
  QDir(QStringLiteral(ZUVI_PAGES_SCREENSHOT_DIR)).mkpath(QStringLiteral("layout_audit_parts"));
  if (where.page) {
    show(new QWidget);  // the start screen, which the frame covers
    device = plug(where.product).front();
    frame = page_test::openFrame(device, *where.page);
    ASSERT_NE(frame, nullptr);
    if (auto* loading = dynamic_cast<DevicePage*>(frame->pageElement())) {
      ASSERT_TRUE(processUntil([&] { return loading->state() != DevicePage::State::loading; }));
    }
  } else {
    start = static_cast<WelcomePage*>(show(new WelcomePage));
    device = plug(where.product).front();
  }
  window()->resize(1200, kHeight);
  settle();

  // Each finding once, with the views it shows in, in the order found.
  std::map<QString, QStringList> findings;
  std::vector<QString> order;
  const auto note = [&](const QString& line, const QString& view) {
    if (!findings.contains(line)) order.push_back(line);
    findings[line] << view;
  };
  const auto look = [&](const Part& part, const char* language) {
    for (const int width : kWidths) {
      window()->resize(width, kHeight);
      settle();
      const QString view = QStringLiteral("%1-%2_%3_%4")
                               .arg(QString::fromStdString(nameOf(where)), QString::fromStdString(part.name))
                               .arg(width)
                               .arg(QString::fromLatin1(language));
      QWidget* shown = part.shown(*this);
      if (!shown) {
        note(QStringLiteral("%1: it no longer shows").arg(QString::fromStdString(part.name)), view);
        continue;
      }
      if (QLatin1String(language) == QLatin1String("ru") || QLatin1String(language) == QLatin1String("vi"))
        grab(shown, QStringLiteral("layout_audit_parts/") + view);
      for (const layout_audit::Finding& finding : layout_audit::audit(shown))
        note(layout_audit::describe(finding), view);
      if (const int least = window()->minimumSizeHint().width(); least > layout_audit::kNarrowestWidth)
        note(QStringLiteral("%1 holds the window at least %2 px wide").arg(QString::fromStdString(part.name)).arg(least),
             view);
    }
  };

  for (const Part& part : partsOf(where)) {
    SCOPED_TRACE(part.name);
    if (part.dialog) {
      for (const char* language : kLanguages) {
        AppLocale::setLocate(QLocale(QString::fromLatin1(language)));
        window()->resize(1200, kHeight);
        settle();
        ASSERT_TRUE(part.open(*this)) << part.name << " did not open in " << language;
        look(part, language);
        part.close(*this);
      }
    } else {
      AppLocale::setLocate(std::nullopt);
      ASSERT_TRUE(part.open(*this)) << part.name << " did not open";
      for (const char* language : kLanguages) {
        AppLocale::setLocate(QLocale(QString::fromLatin1(language)));
        settle();
        look(part, language);
      }
      AppLocale::setLocate(std::nullopt);
      window()->resize(1200, kHeight);
      settle();
      part.close(*this);
    }
  }
  AppLocale::setLocate(std::nullopt);
  dialogs.forgetUnused();
  for (const QString& line : order)
    ADD_FAILURE() << line.toStdString() << "\n  in " << findings[line].join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(PlacesWithParts, OpenedPartsAudit, ::testing::ValuesIn(placesWithParts()),
                         [](const ::testing::TestParamInfo<Where>& info) { return nameOf(info.param); });

}  // namespace
